/*
 * Builds the one-line messages the tools print: DiagnosticText puts a place in the file in front,
 * ToolDiagnostic the tool's name, and both take the severity's word from SeverityWord, so it reads
 * alike in either form.
 */
#include "tools/scenario/diagnostic.h"

namespace sim {

const char* SeverityWord(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    default: return "note";
  }
}

std::string DiagnosticText(const Diagnostic& d) {
  return d.file + ":" + std::to_string(d.line ? d.line : 1) + ":" + std::to_string(d.column ? d.column : 1) + ": " +
         SeverityWord(d.severity) + ": " + d.message;
}

std::string ToolDiagnostic(const std::string& tool, Severity severity, const std::string& message) {
  return tool + ": " + SeverityWord(severity) + ": " + message;
}

}  // namespace sim
