// One voice for every tool's diagnostics, in the form editors read:
// "FILE:LINE:COLUMN: error|warning|note: MESSAGE", the place first. A
// diagnostic with no place in a file (a command line's, a file that cannot
// be read) is "TOOL: error: MESSAGE".
#pragma once

#include <cstddef>
#include <string>

namespace sim {

enum class Severity { Error, Warning, Note };

const char* SeverityWord(Severity severity);  // "error", "warning", "note"

struct Diagnostic {
  std::string file;
  size_t line = 0, column = 0;  // from 1; 0 is taken as 1 (the file as a whole, or a line's start)
  Severity severity = Severity::Error;
  std::string message;
};

// The diagnostic's line, without a line break.
std::string DiagnosticText(const Diagnostic& diagnostic);

// "TOOL: error: MESSAGE", for what has no place in a file.
std::string ToolDiagnostic(const std::string& tool, Severity severity, const std::string& message);

}  // namespace sim
