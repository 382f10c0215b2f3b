// The XML compare report: header, body sections and trailer as lines through the report sink.
// Names and texts from parts and callers are escaped; the deviation carries the part's unit.
#include "compare/compare_report_xml.h"

#include <kora/cfi.h>
#include <kora/clock_dates.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/version_info.h>
#include <part_compare.h>
#include <qy_report.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Kora::QY {
namespace {

constexpr const char* kNamespace = "urn:libbrakka:schemas:compare-report";

// A null text becomes an empty one, so callers can pass optional names straight through.
std::string Esc(const char* text) { return XmlEscape(text != nullptr ? text : ""); }

// Reads the clock once and formats it; a caller leaves out the date or the time by passing the
// matching NONE format.
std::string ClockText(int date_format, int time_format) {
  CLOCK_qk_comp_time_t now = 0;
  CLOCK_ask_qk_comp_time(&now);
  CLOCK_date_s date;
  CLOCK_qk_comp_to_date(now, &date);
  char* text = CLOCK_format_date_time(&date, date_format, time_format);
  // The text is copied into the string before the clock's buffer is released; a null result gives
  // an empty string.
  std::string out = text != nullptr ? text : "";
  SM_free(text);
  return out;
}

// One measured check of the body (volume, area): its source and target values, then the issue
// with the percentage difference.
void WriteMeasureCheck(Report& report, const std::string& name, const char* checkType, const char* measure,
                       const char* entityType, double source, double target, double difference) {
  // The name is printed as it comes, so the caller must pass it already escaped. The Issue element
  // is written whatever the difference is, even for 0 percent.
  report.printf("<Check entityInfo=\"%s\" checkType=\"%s\" entityType=\"%s\" srcValue=\"%.6g\" tgtValue=\"%.6g\"/>\n",
                name.c_str(), checkType, entityType, source, target);
  report.printf(
      "<Issue entityInfo=\"%s\" failureInfo=\"The target geometry %s is %.6g%% different from source.\" "
      "issueType=\"%s\"/>\n",
      name.c_str(), measure, difference, checkType);
}

}  // namespace

// Works in a single pass over the input, so the ampersand of a reference just written is not
// escaped again: a<b becomes a&lt;b. Escaping a text twice would change it, so each text must go
// through here once only. Bytes outside the listed cases, including those of multi-byte UTF-8
// characters, pass unchanged.
std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // A raw line break or tab in an attribute value is turned into a space by an XML parser; a
      // character reference survives.
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FormatElapsedTime(double seconds) {
  // Negative input, and NaN because its comparison is false, count as zero.
  double s = seconds > 0.0 ? seconds : 0.0;
  // Each unit is cut off by truncation and the remainder passed on, so fractions of a second are
  // dropped. For 93784 seconds: 1 day leaves 7384, 2 hours leave 184, 3 minutes leave 4, giving "1
  // 02:03:04".
  const long days = static_cast<long>(s / 86400.0);
  double r = s - static_cast<double>(days) * 86400.0;
  const long hours = static_cast<long>(r / 3600.0);
  r -= static_cast<double>(hours) * 3600.0;
  const long minutes = static_cast<long>(r / 60.0);
  const long secs = static_cast<long>(r - static_cast<double>(minutes) * 60.0);
  char buffer[64];
  // The day count appears only from one full day on; 3661 seconds gives "01:01:01".
  if (days > 0) {
    std::snprintf(buffer, sizeof buffer, "%ld %.2ld:%.2ld:%.2ld", days, hours, minutes, secs);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2ld:%.2ld:%.2ld", hours, minutes, secs);
  }
  return buffer;
}

std::string AskPartLeafName(tag_t part) {
  const char* file = PART_ask_filename_of_part(part);
  std::string directory, leaf;
  // The split is skipped for a part without a file name, and the leaf stays empty.
  if (file != nullptr) CFI_split_fspec(file, &directory, &leaf);
  return leaf;
}

std::string AskCurrentDateText() { return ClockText(CLOCK_DATE_DMY, CLOCK_TIME_NONE); }
std::string AskCurrentTimeText() { return ClockText(CLOCK_DATE_NONE, CLOCK_TIME_HMS); }

// Any unit other than inch is reported as mm.
std::string AskModelLengthUnitText(tag_t part) { return PART_ask_units(part) == PART_UNITS_INCH ? "in" : "mm"; }

// Leaves the CompareReport, ComparePart, Compare and Report elements open. Body sections go inside
// Report, and WriteReportTrailer closes all four, so a header without its trailer is not
// well-formed.
void WriteReportHeader(const char* source, const char* target) {
  const std::string version = XmlEscape(Kora::System::VersionInformation::GetProductReleaseDisplayName());
  Report* report = Report::getInstance();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  report->printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  report->printf("<?xml-stylesheet type=\"text/xsl\" href=\"LCXMLQZSSchema_report.xsl\"?>\n");
  // The tm fields count years from 1900 and months from 0, hence the additions: a tm_mon of 0
  // prints as 01.
  report->printf(
      "<CompareReport author=\"PartCompare\" date=\"%4d-%02d-%02d\" schemaVersion=\"3\" time=\"%02d:%02d:%02d\" "
      "xmlns=\"%s\">\n",
      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, kNamespace);
  report->printf("<ComparePart>\n");
  report->printf("<Compare>\n");
  report->printf("<Audit>\n");
  report->printf("<Application version=\"%s\"/>\n", version.c_str());
  report->printf("</Audit>\n");
  report->printf("<Input description=\"Source Part\" locationRef=\"%s\"/>\n", Esc(source).c_str());
  if (target != nullptr) report->printf("<Input description=\"Target Part\" locationRef=\"%s\"/>\n", Esc(target).c_str());
  report->printf("<Report application=\"Modeling\">\n");
  report->printf("<Status operationStatus=\"success\" transitionStatus=\"complete\"/>\n");
}

// Must run between header and trailer, since it writes a complete Datatype element into the Report
// element the header left open. The failure text is put together first because it goes into an
// attribute of the Issue start tag.
void WriteReportBodySection(const ReportBodyValues& v) {
  Report* report = Report::getInstance();
  // A point that had no face to be measured against failed without a deviation to count.
  const bool exceeded = v.maxDeviation > v.fidelityTolerance || !v.failingDeviations.empty();
  const int n_failing = static_cast<int>(v.failingDeviations.size());
  char failure[1024] = "";
  // Four outcomes: deviation failure alone, deviation failure with reversed faces, reversed faces
  // alone, or an empty text. Reversed faces do not count as a deviation failure, so they add their
  // own sentence.
  if (exceeded && v.reversedFaces == 0) {
    std::snprintf(failure, sizeof failure,
                  "%d sample point(s) failed the fidelity test.\n%d face(s) failed the fidelity check.\nFailed faces "
                  "were named 'Fidelity Failure'",
                  n_failing, v.failingFaces);
  } else if (exceeded) {
    std::snprintf(failure, sizeof failure,
                  "%d sample point(s) failed the fidelity test.\n%d face(s) failed the fidelity check.\nFailed faces "
                  "were named 'Fidelity Failure'\n%d face(s) had their surface normal reversed.",
                  n_failing, v.failingFaces, v.reversedFaces);
  } else if (v.reversedFaces > 0) {
    std::snprintf(failure, sizeof failure, "\n%d face(s) had their surface normal reversed.", v.reversedFaces);
  }
  // Escaped once here and reused for every element below, including the two measure checks.
  const std::string name = XmlEscape(v.entityName);
  report->printf("<Datatype type=\"Body\">\n");
  report->printf("<Fidelity description=\"Fidelity check between source and target geometry.\" status=\"success\">\n");
  report->printf(
      "<Check entityInfo=\"%s\" checkType=\"Max Deviation (sample points)\" entityType=\"Faces\" srcValue=\"\" "
      "tgtValue=\"%f\"/>\n",
      name.c_str(), v.fidelityTolerance);
  report->printf(
      "<Issue entityInfo=\"%d faces, %d sample points\" failureInfo=\"The Max Deviation test was performed. %s\" "
      "issueType=\"Shape Check (sample points)\">\n",
      v.facesCompared, v.samplePoints, XmlEscape(failure).c_str());
  if (exceeded) {
    // The two lists run in parallel; taking the shorter length keeps the index valid in both
    // should they differ. With a large maximum deviation but empty lists, no message is written.
    const size_t n = std::min(v.failingDeviations.size(), v.failingPoints.size());
    for (size_t i = 0; i < n; ++i) {
      const auto& p = v.failingPoints[i];
      report->printf("<Message>%.6g(%.8g,%.8g,%.8g)</Message>\n", v.failingDeviations[i], p[0], p[1], p[2]);
    }
  }
  report->printf("</Issue>\n");
  WriteMeasureCheck(*report, name, "Volume", "volume", "Solid Body", v.sourceVolume, v.targetVolume,
                    v.volumeDifference);
  WriteMeasureCheck(*report, name, "Surface area", "surface area", "Body", v.sourceArea, v.targetArea,
                    v.areaDifference);
  report->printf("</Fidelity>\n");
  // Differences are signed, so their size is compared, and a value equal to the tolerance still
  // passes: with a tolerance of 0.1, an area difference of -0.5 is severe and 0.1 is not. One
  // reversed face is enough to make the result severe.
  const bool severe = v.reversedFaces > 0 || std::fabs(v.areaDifference) > v.percentageTolerance ||
                      std::fabs(v.volumeDifference) > v.percentageTolerance || exceeded;
  report->printf("<Detail name=\"%s\" status=\"%s\" type=\"Brep\">\n", name.c_str(), severe ? "severe" : "information");
  report->printf("<Message>Max. Deviation (%s): %.6g</Message>\n", XmlEscape(v.lengthUnit).c_str(), v.maxDeviation);
  report->printf("<Message>Volume Before/After: %.6g/%.6g (%.6g %%)</Message>\n", v.sourceVolume, v.targetVolume,
                 v.volumeDifference);
  report->printf("<Message>Surface Area Before/After: %.6g/%.6g (%.6g %%)</Message>\n", v.sourceArea, v.targetArea,
                 v.areaDifference);
  if (v.reversedFaces > 0) {
    report->printf("<Message>Number of faces with reversed normals: %d</Message>\n", v.reversedFaces);
  }
  report->printf("</Detail>\n</Datatype>\n");
}

// Closes what WriteReportHeader opened and adds the session summary in between. The success flag
// changes only the status of the summary report; the other status elements are fixed text.
double WriteReportTrailer(const char* source, const char* target, bool success, std::time_t start) {
  // Everything the host is asked comes first: a failing query then leaves no half-written trailer.
  const std::string src = Esc(source);
  const std::string tgt = Esc(target);
  // Built from the raw names and escaped as one text; using src and tgt here would escape them
  // twice, turning & into &amp;amp;.
  const std::string comparing =
      target != nullptr
          ? XmlEscape("Comparing bodies in parts: " + std::string(source != nullptr ? source : "") + ", " + target)
          : XmlEscape("Comparing bodies in part: " + std::string(source != nullptr ? source : ""));
  const double elapsed = std::difftime(std::time(nullptr), start);
  const std::string date = XmlEscape(AskCurrentDateText()), time = XmlEscape(AskCurrentTimeText());
  const std::string machine = XmlEscape(MACH_ask_nodename()), platform = XmlEscape(MACH_ask_os_name()),
                    user = XmlEscape(MACH_ask_username());
  const int release = Kora::System::VersionInformation::GetReleaseVersion();

  Report* report = Report::getInstance();
  // The first two lines close the header's Report and Compare elements; ComparePart and
  // CompareReport stay open until the last two, so the session lies inside ComparePart.
  report->printf("</Report>\n");
  report->printf("</Compare>\n");
  report->printf("<Session>\n");
  report->printf("<Input description=\"part\" itemName=\"%s\" itemNumber=\"%s\" />\n", src.c_str(), src.c_str());
  if (target != nullptr) {
    report->printf("<Input description=\"part\" itemName=\"%s\" itemNumber=\"%s\" />\n", tgt.c_str(), tgt.c_str());
  }
  report->printf("<Status operationStatus=\"success\" transitionStatus=\"complete\">\n");
  report->printf("<Information severity=\"information\">\n");
  report->printf("<Message>%s</Message>\n", comparing.c_str());
  report->printf("</Information>\n");
  report->printf("</Status>\n");
  report->printf("<Audit date=\"%s\" time=\"%s\" duration=\"%s\">\n", date.c_str(), time.c_str(),
                 FormatElapsedTime(elapsed).c_str());
  report->printf("<Host machine=\"%s\" platform=\"%s\" user=\"%s\"/>\n", machine.c_str(), platform.c_str(),
                 user.c_str());
  report->printf("<Application name=\"Part Compare\" version=\"%d\"/>\n", release);
  report->printf("</Audit>\n");
  report->printf("<Report application=\"SummaryData\">\n");
  report->printf("<Datatype type=\"ItemSummary\">\n");
  report->printf("<Statistics heading=\"Part State\">\n");
  report->printf("<Row>");
  report->printf("<Cell>Part Compare</Cell>");
  report->printf("<Cell>brep</Cell>\n");
  report->printf("</Row>\n");
  report->printf("</Statistics>\n");
  report->printf("</Datatype>\n");
  report->printf("<Status operationStatus=\"%s\" transitionStatus=\"complete\"/>\n", success ? "success" : "failure");
  report->printf("</Report>\n");
  report->printf("</Session>\n");
  report->printf("</ComparePart>\n");
  report->printf("</CompareReport>\n");
  return elapsed;
}

ReportDocument::~ReportDocument() {
  try {
    // Does nothing after an explicit End, because the document is then no longer open. An
    // exception must not escape, since one leaving a destructor ends the program.
    End(false);
  } catch (...) {
    // The comparison is already ending through a failure; the entry answers it.
  }
}

void ReportDocument::Begin(const std::string& source, const char* target, std::time_t start) {
  // Both names are copied, so the trailer can be written after the caller's strings are gone. The
  // separate flag keeps a null target distinct from an empty one, which still gets its Input
  // element.
  source_ = source;
  hasTarget_ = target != nullptr;
  target_ = hasTarget_ ? target : "";
  start_ = start;
  WriteReportHeader(source_.c_str(), hasTarget_ ? target_.c_str() : nullptr);
  // Marked open only after the header is written: if the header raises, no trailer follows.
  open_ = true;
}

double ReportDocument::End(bool success) {
  if (!open_) return 0.0;
  // Cleared before the trailer is written, so a trailer that raises is not started a second time
  // by the destructor.
  open_ = false;
  return WriteReportTrailer(source_.c_str(), hasTarget_ ? target_.c_str() : nullptr, success, start_);
}

}  // namespace Kora::QY

namespace Kora {

// Makes the report's time format available outside the QY namespace, with the same result for the
// same seconds.
std::string PART_COMPARE_FormatSecondsToClockString(double seconds) { return QY::FormatElapsedTime(seconds); }

}  // namespace Kora
