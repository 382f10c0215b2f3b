// The XML compare report of the part comparison: a header when a comparison starts, one body
// section per comparison result and a trailer, written through the report sink; and the time
// texts the report and the text log use.
#pragma once

#include <kora/tag.h>

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace Kora::QY {

// The text with the five markup characters and the line breaks and tabs written as references,
// so that it reads back unchanged from an attribute value or element text.
std::string XmlEscape(const std::string& text);

std::string FormatElapsedTime(double seconds);
// The leaf of the part's file name.
std::string AskPartLeafName(tag_t part);
std::string AskCurrentDateText();
std::string AskCurrentTimeText();
// The text of the part's model length unit as the report shows it ("mm" or "in").
std::string AskModelLengthUnitText(tag_t part);

// `target` may be null (a test of one part).
void WriteReportHeader(const char* source, const char* target);

struct ReportBodyValues {
  std::string entityName;
  double fidelityTolerance = 0.0;
  double percentageTolerance = 0.0;
  double sourceVolume = 0.0;
  double targetVolume = 0.0;
  double volumeDifference = 0.0;  // percent
  double sourceArea = 0.0;
  double targetArea = 0.0;
  double areaDifference = 0.0;  // percent
  double maxDeviation = 0.0;    // model units
  std::array<double, 3> maxDeviationPoint{};
  std::vector<double> failingDeviations;                 // model units
  std::vector<std::array<double, 3>> failingPoints;      // model units, same order
  int facesCompared = 0;
  int failingFaces = 0;
  int reversedFaces = 0;
  int samplePoints = 0;
  std::string lengthUnit = "mm";  // the model unit of the deviations
};
void WriteReportBodySection(const ReportBodyValues& values);

// Closes the report's elements; answers the seconds elapsed since `start`.
double WriteReportTrailer(const char* source, const char* target, bool success, std::time_t start);

// One comparison's report as a whole document: the header when the comparison starts, the trailer
// when it ends, and a failure trailer on any other way out (a time-out, an exception), so that the
// report is well-formed however the comparison ends.
class ReportDocument {
 public:
  ReportDocument() = default;
  ReportDocument(const ReportDocument&) = delete;
  ReportDocument& operator=(const ReportDocument&) = delete;
  // A document still open is ended as a failure; nothing raised while doing so leaves it.
  ~ReportDocument();
  // Writes the header; `target` may be null (a test of one part).
  void Begin(const std::string& source, const char* target, std::time_t start);
  // Writes the trailer of an open document once; answers the seconds since the start (0 when the
  // document was not open).
  double End(bool success);

 private:
  bool open_ = false;
  std::string source_;
  std::string target_;
  bool hasTarget_ = false;
  std::time_t start_ = 0;
};

}  // namespace Kora::QY
