// The screens' pictures: what screens-check.exe drew under Xvfb (NAME.ppm)
// against the copies committed in docs/screens (NAME.png).
//   screen_pictures compare DRAWN COMMITTED   each drawing the same, pixel for pixel, as its
//                                             copy; no copy without a drawing
//   screen_pictures write DRAWN COMMITTED     the copies made anew from the drawings (8-bit
//                                             palette PNGs, zlib at its best), stale ones removed
// Exit 0 when they are the same (compare) or written (write); 1 with each
// difference said.
#include "tools/files/read_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rows run from the top with no padding, three bytes a pixel, so pixel (x, y) begins at (y * width
// + x) * 3. Both readers deliver this layout, which lets Compare set a drawing against its copy
// byte by byte whichever format each came from.
struct Picture {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// A picture's bytes; empty when the file cannot be read (a screen's
// drawing is far past the tools' bound for a configuration).
std::string ReadFile(const fs::path& path) {
  // The error text is dropped, so an unreadable file and an empty one look alike. Both callers
  // turn the empty string into a failure at their first test of the format's opening bytes.
  std::string bytes, error;
  if (!files::ReadFile(path.string(), &bytes, &error, 64u << 20)) return "";
  return bytes;
}

// Takes the binary form with one byte a sample. On false the width and height may already be set,
// so the picture must not be used.
bool ReadPpm(const fs::path& path, Picture* picture) {
  std::string bytes = ReadFile(path);
  std::istringstream in(bytes);
  std::string magic;
  unsigned most = 0;
  in >> magic >> picture->width >> picture->height >> most;
  // A number that does not parse leaves most at 0, so this test also refuses a broken header and
  // one with a comment line in it.
  if (magic != "P6" || most != 255) return false;
  // The extraction stops just after the last digit, and exactly one whitespace byte stands before
  // the pixels. For "P6", "240 320" and "255" on three lines tellg gives 14, the pixels begin at
  // 15 and take 230400 bytes. Skipping all whitespace instead would eat pixels whose value happens
  // to be a space or a line feed.
  size_t start = (size_t)in.tellg() + 1, size = (size_t)picture->width * picture->height * 3;
  if (bytes.size() < start + size) return false;
  picture->rgb.assign(bytes.begin() + start, bytes.begin() + start + size);
  return true;
}

// PNG numbers have their high byte first: 00 00 01 40 is 320. Each char goes through unsigned
// char, since a signed one of 0x80 or more would fill the higher bytes with ones. The caller sees
// to it that four bytes are there.
unsigned Big32(const std::string& s, size_t at) {
  return (unsigned)(unsigned char)s[at] << 24 | (unsigned)(unsigned char)s[at + 1] << 16 |
         (unsigned)(unsigned char)s[at + 2] << 8 | (unsigned char)s[at + 3];
}

// Returns whichever neighbour is nearest to a + b - c, and a tie goes to a, then b, as PNG orders
// it. With a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
// taken.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit palette or RGB PNG, not interlaced, as these tools write it.
bool ReadPng(const fs::path& path, Picture* picture, std::string* why) {
  std::string s = ReadFile(path);
  // The comma expression sets the reason and then gives false, which is how each failure here
  // returns.
  if (s.size() < 8 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return *why = "not a PNG", false;
  std::string data, palette;
  unsigned type = 0;
  // A chunk is a 4-byte length, a 4-byte name, the body and a 4-byte CRC, so it takes 12 bytes
  // more than its length.
  for (size_t at = 8; at + 12 <= s.size();) {
    unsigned length = Big32(s, at);
    std::string name = s.substr(at + 4, 4);
    if (at + 12 + length > s.size()) return *why = "cut short", false;
    std::string body = s.substr(at + 8, length);
    if (name == "IHDR") {
      picture->width = Big32(body, 0);
      picture->height = Big32(body, 4);
      type = (unsigned char)body[9];
      if (body[8] != 8 || (type != 2 && type != 3) || body[12] != 0) return *why = "not 8-bit palette or RGB", false;
    }
    if (name == "PLTE") palette = body;
    // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are joined
    // before anything is inflated.
    if (name == "IDAT") data += body;
    at += 12 + length;
  }
  // The stride counts a row's bytes without its filter byte: 240 pixels make 720 in RGB and 240
  // with a palette.
  unsigned channels = type == 2 ? 3 : 1, stride = picture->width * channels;
  std::vector<unsigned char> raw((size_t)(stride + 1) * picture->height);
  uLongf size = raw.size();
  // The buffer has exactly the size the header promises. Data that inflate to more fail in
  // uncompress, and data that inflate to less fail the size test.
  if (uncompress(raw.data(), &size, (const Bytef*)data.data(), data.size()) != Z_OK || size != raw.size())
    return *why = "its data do not inflate to its size", false;
  std::vector<unsigned char> rows((size_t)stride * picture->height);
  for (unsigned y = 0; y < picture->height; y++) {
    unsigned char filter = raw[(size_t)y * (stride + 1)];
    for (unsigned x = 0; x < stride; x++) {
      int v = raw[(size_t)y * (stride + 1) + 1 + x];
      // The neighbours are read from rows, already unfiltered, so the loops must go from the top
      // and from the left. Left means one whole pixel back, three bytes in RGB, and a neighbour
      // outside the picture counts as 0.
      int a = x >= channels ? rows[(size_t)y * stride + x - channels] : 0;
      int b = y > 0 ? rows[(size_t)(y - 1) * stride + x] : 0;
      int c = x >= channels && y > 0 ? rows[(size_t)(y - 1) * stride + x - channels] : 0;
      int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
      // The sum wraps at 256, as the filters need: 250 with a prediction of 10 gives 4.
      rows[(size_t)y * stride + x] = (unsigned char)(v + predicted);
    }
  }
  if (type == 2) {
    picture->rgb = rows;
    return true;
  }
  picture->rgb.resize(rows.size() * 3);
  for (size_t i = 0; i < rows.size(); i++) {
    // Index n needs palette bytes n * 3 to n * 3 + 2. With two colours, 6 bytes, index 1 passes
    // (5) and index 2 is refused (8).
    if ((size_t)rows[i] * 3 + 2 >= palette.size()) return *why = "an index outside its palette", false;
    for (int k = 0; k < 3; k++) picture->rgb[i * 3 + k] = (unsigned char)palette[rows[i] * 3 + k];
  }
  return true;
}

// The length counts the body alone, while the CRC covers the name and the body.
void Chunk(std::string& out, const char* name, const std::string& body) {
  unsigned length = (unsigned)body.size();
  for (int shift = 24; shift >= 0; shift -= 8) out += (char)(length >> shift);
  std::string named = std::string(name, 4) + body;
  out += named;
  unsigned crc = (unsigned)crc32(0, (const Bytef*)named.data(), (uInt)named.size());
  for (int shift = 24; shift >= 0; shift -= 8) out += (char)(crc >> shift);
}

// A palette PNG when the picture has at most 256 colours (a screen's do),
// else RGB.
std::string EncodePng(const Picture& picture) {
  // The map is ordered by colour, so the indices follow the colours' values and not where they
  // first appear. The values stay 0 until every colour is known and the second loop numbers them.
  std::map<unsigned, unsigned> colours;
  size_t pixels = (size_t)picture.width * picture.height;
  for (size_t i = 0; i < pixels; i++) {
    unsigned colour = (unsigned)picture.rgb[i * 3] << 16 | picture.rgb[i * 3 + 1] << 8 | picture.rgb[i * 3 + 2];
    colours.emplace(colour, 0);
  }
  bool indexed = colours.size() <= 256;
  std::string palette, raw;
  unsigned index = 0;
  for (auto& entry : colours) {
    entry.second = index++;
    palette += (char)(entry.first >> 16);
    palette += (char)(entry.first >> 8);
    palette += (char)entry.first;
  }
  for (unsigned y = 0; y < picture.height; y++) {
    // Each row begins with filter 0, its bytes as they are.
    raw += '\0';
    for (unsigned x = 0; x < picture.width; x++) {
      const unsigned char* p = &picture.rgb[((size_t)y * picture.width + x) * 3];
      if (indexed)
        raw += (char)colours[(unsigned)p[0] << 16 | p[1] << 8 | p[2]];
      else
        raw.append((const char*)p, 3);
    }
  }
  // compressBound gives the most that compress2 can need, so the output always has room.
  // Afterwards size holds the length really written, and only that much goes into IDAT.
  std::vector<unsigned char> packed(compressBound(raw.size()));
  uLongf size = packed.size();
  compress2(packed.data(), &size, (const Bytef*)raw.data(), raw.size(), 9);
  std::string header;
  for (unsigned v : {picture.width, picture.height})
    for (int shift = 24; shift >= 0; shift -= 8) header += (char)(v >> shift);
  // The braces make a string of these five characters; parentheses would choose another
  // constructor. They are the bit depth, the colour type (3 palette, 2 RGB), and 0 for
  // compression, filter method and no interlacing.
  header += std::string{8, (char)(indexed ? 3 : 2), 0, 0, 0};
  std::string out = "\x89PNG\r\n\x1a\n";
  Chunk(out, "IHDR", header);
  if (indexed) Chunk(out, "PLTE", palette);
  Chunk(out, "IDAT", std::string((const char*)packed.data(), size));
  Chunk(out, "IEND", "");
  return out;
}

// A directory that does not exist gives no names. The sort is needed because directory_iterator
// promises no order, and the output should not change between runs.
std::vector<std::string> Names(const fs::path& dir, const std::string& extension) {
  std::vector<std::string> names;
  if (fs::is_directory(dir))
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Goes on after a failure, so one run names every picture that differs.
int Compare(const fs::path& drawn, const fs::path& committed) {
  int failures = 0, same = 0;
  for (const std::string& name : Names(drawn, ".ppm")) {
    Picture now, copy;
    std::string why;
    if (!ReadPpm(drawn / (name + ".ppm"), &now)) {
      std::printf("FAIL %s: the drawing cannot be read\n", name.c_str());
      failures++;
    } else if (!fs::exists(committed / (name + ".png"))) {
      std::printf("FAIL %s: no copy in %s (scripts/wine/run-wine-tests --write-pictures makes it)\n", name.c_str(),
                  committed.string().c_str());
      failures++;
    } else if (!ReadPng(committed / (name + ".png"), &copy, &why)) {
      std::printf("FAIL %s.png: %s\n", name.c_str(), why.c_str());
      failures++;
    } else if (now.width != copy.width || now.height != copy.height) {
      std::printf("FAIL %s: drawn %ux%u, the copy is %ux%u\n", name.c_str(), now.width, now.height, copy.width,
                  copy.height);
      failures++;
    } else {
      size_t differ = 0, pixels = (size_t)now.width * now.height;
      // Each comparison adds 0 or 1, so a pixel counts once however many of its channels differ.
      for (size_t i = 0; i < pixels; i++) differ += now.rgb[i * 3] != copy.rgb[i * 3] ||
                                                    now.rgb[i * 3 + 1] != copy.rgb[i * 3 + 1] ||
                                                    now.rgb[i * 3 + 2] != copy.rgb[i * 3 + 2];
      if (differ != 0) {
        std::printf("FAIL %s: %zu of %zu pixels differ from the copy\n", name.c_str(), differ, pixels);
        failures++;
      } else {
        same++;
      }
    }
  }
  // The other direction: copies that have no drawing. An unreadable drawing still has its name in
  // this list, so its copy is not reported as well.
  std::vector<std::string> drawnNames = Names(drawn, ".ppm");
  for (const std::string& name : Names(committed, ".png"))
    if (std::find(drawnNames.begin(), drawnNames.end(), name) == drawnNames.end()) {
      std::printf("FAIL %s.png: no page draws it any more\n", name.c_str());
      failures++;
    }
  std::printf("   %d pictures the same as their copies, pixel for pixel; %d differ or are missing\n", same, failures);
  return failures == 0 ? 0 : 1;
}

// Stale copies go before anything is written. The first unreadable drawing ends the run, with the
// copies before it already replaced.
int Write(const fs::path& drawn, const fs::path& committed) {
  fs::create_directories(committed);
  std::vector<std::string> names = Names(drawn, ".ppm");
  for (const std::string& name : Names(committed, ".png"))
    if (std::find(names.begin(), names.end(), name) == names.end()) fs::remove(committed / (name + ".png"));
  size_t bytes = 0;
  for (const std::string& name : names) {
    Picture picture;
    if (!ReadPpm(drawn / (name + ".ppm"), &picture)) {
      std::printf("FAIL %s: the drawing cannot be read\n", name.c_str());
      return 1;
    }
    std::string png = EncodePng(picture);
    // The temporary stream closes at the end of the statement. Binary mode keeps line feed bytes
    // in the PNG from being translated.
    std::ofstream(committed / (name + ".png"), std::ios::binary) << png;
    bytes += png.size();
  }
  std::printf("   %zu pictures written to %s, %zu bytes\n", names.size(), committed.string().c_str(), bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "compare") return Compare(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "write") return Write(argv[2], argv[3]);
  std::fputs("usage: screen_pictures compare|write DRAWN COMMITTED\n", stderr);
  // A wrong call exits with 2, apart from the 1 that means a difference or an unreadable drawing.
  return 2;
}
