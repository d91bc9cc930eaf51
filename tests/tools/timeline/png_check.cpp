// Checks a screenshot: a PNG (8-bit RGB or RGBA, not interlaced) of the
// size given that holds every colour given, so that it is neither blank nor
// a picture other than the one drawn.
// Usage: png_check FILE.png WIDTH HEIGHT RRGGBB...
// Exit 0 when it does, 1 with the reason on standard output.
#include "tools/files/read_file.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Thrown by the decoding steps and by main's own checks; main catches it in one place, prints the
// reason after the file name and exits with 1.
struct Failure {
  std::string what;
};

// Reads four bytes, most significant first: 00 00 01 2C gives 300. Each goes through unsigned char
// because a plain char of 0x80 or more may be negative and would spread its sign over the higher
// bits.
uint32_t Big32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) throw Failure{"the file ends inside a chunk"};
  return (uint32_t)(unsigned char)bytes[at] << 24 | (uint32_t)(unsigned char)bytes[at + 1] << 16 |
         (uint32_t)(unsigned char)bytes[at + 2] << 8 | (uint32_t)(unsigned char)bytes[at + 3];
}

struct Image {
  uint32_t width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;  // rows of width * channels bytes
};

// Picks whichever of left, up and upper left lies nearest to a + b - c, ties going to a, then b.
// For a=10, b=20, c=12 the estimate is 18, the distances 8, 2 and 6, so b is returned.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of the inflated data, each after its filter byte, unfiltered.
void Unfilter(const std::vector<unsigned char>& data, Image* image) {
  // The stride leaves out the filter byte, so rows in data start stride + 1 apart: 7 bytes for two
  // RGB pixels.
  size_t stride = (size_t)image->width * image->channels, bpp = image->channels;
  image->pixels.assign(stride * image->height, 0);
  for (size_t y = 0; y < image->height; y++) {
    int filter = data[y * (stride + 1)];
    if (filter > 4) throw Failure{"an unknown row filter " + std::to_string(filter)};
    const unsigned char* in = &data[y * (stride + 1) + 1];
    unsigned char* row = &image->pixels[y * stride];
    const unsigned char* up = y > 0 ? row - stride : nullptr;
    for (size_t x = 0; x < stride; x++) {
      // Neighbours come from the output already unfiltered, so rows must run downwards and bytes
      // left to right. Those outside the picture count as 0.
      int a = x >= bpp ? row[x - bpp] : 0, b = up ? up[x] : 0, c = up && x >= bpp ? up[x - bpp] : 0;
      int predictor = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
      // The sum wraps modulo 256, as the filters require: 200 + 100 is stored as 44.
      row[x] = (unsigned char)(in[x] + predictor);
    }
  }
}

Image Decode(const std::string& bytes) {
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw Failure{"not a PNG"};
  Image image;
  std::string compressed;
  for (size_t at = 8; at < bytes.size();) {
    uint32_t length = Big32(bytes, at);
    std::string type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, length);
    // substr shortens its result at the end of the file instead of failing, so the size reveals a
    // truncated chunk.
    if (data.size() < length) throw Failure{"the file ends inside a chunk"};
    if (type == "IHDR") {
      image.width = Big32(data, 0);
      image.height = Big32(data, 4);
      int depth = (unsigned char)data[8], colour = (unsigned char)data[9], interlace = (unsigned char)data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
        throw Failure{"not 8-bit RGB or RGBA without interlace"};
      image.channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // The IDAT chunks together hold one zlib stream, so they are joined before inflating.
      compressed += data;
    } else if (type == "IEND") {
      break;
    }
    // 12 is the length, the type and the trailing CRC, four bytes each.
    at += 12 + length;
  }
  if (image.channels == 0) throw Failure{"no IHDR chunk"};
  // One filter byte precedes each row: 2x2 RGB needs 2 * (2 * 3 + 1) = 14 bytes. uncompress
  // replaces size with the count it wrote, so the comparison below catches a short stream.
  uLongf size = (uLongf)image.height * ((uLongf)image.width * image.channels + 1);
  std::vector<unsigned char> data(size);
  if (uncompress(data.data(), &size, (const Bytef*)compressed.data(), (uLong)compressed.size()) != Z_OK ||
      size != data.size())
    throw Failure{"its image data do not inflate to its size"};
  Unfilter(data, &image);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::printf("usage: png_check FILE.png WIDTH HEIGHT RRGGBB...\n");
    return 2;
  }
  std::string bytes, error;
  if (!files::ReadFile(argv[1], &bytes, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  try {
    Image image = Decode(bytes);
    if (image.width != std::strtoul(argv[2], nullptr, 10) || image.height != std::strtoul(argv[3], nullptr, 10))
      throw Failure{"it is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", not " + argv[2] +
                    "x" + argv[3]};
    std::set<uint32_t> colours;
    // Steps a whole pixel at a time; alpha, if present, is ignored.
    for (size_t i = 0; i + 2 < image.pixels.size(); i += image.channels)
      colours.insert((uint32_t)image.pixels[i] << 16 | (uint32_t)image.pixels[i + 1] << 8 | image.pixels[i + 2]);
    for (int i = 4; i < argc; i++)
      if (!colours.count((uint32_t)std::strtoul(argv[i], nullptr, 16)))
        throw Failure{std::string("no pixel has the colour #") + argv[i] + " (" + std::to_string(colours.size()) +
                      " colours in all)"};
    std::printf("%s: %ux%u, %zu colours, each of the %d looked for among them\n", argv[1], image.width, image.height,
                colours.size(), argc - 4);
    return 0;
  } catch (const Failure& f) {
    std::printf("%s: %s\n", argv[1], f.what.c_str());
    return 1;
  }
}
