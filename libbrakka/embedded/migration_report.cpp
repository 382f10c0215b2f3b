// The migration report: stored compressed in the part's migration private data, its key figures
// copied into attributes of the work part, and read back with the faces and points of its
// failed issues.
#include <es_solids.h>
#include <kora/attr.h>
#include <kora/callback.h>
#include <kora/cfi_storage.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_unit.h>
#include <kora/qaf.h>
#include <kora/qkxml.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <migration_report.h>
#include <strings.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "embedded/migration_internal.h"

namespace QV::Migration {

using Kora::UString;

// Stores a part's migration report and gets it back, and turns its contents into attributes,
// points and faces. WriteReport compresses the file, hands it to the private data and then sets
// attributes on the work part. Reading takes the tracked stream file first and the part file
// second, and inflates the result, so callers get the report's text. Both evaluations go through
// ParseAndWalk, which parses the text and runs a recursive walk over the elements. The attribute
// category is shared state that CreateReportAttributes sets before its walk.
CMMMigrationReport* CMMMigrationReport::m_pInstance = nullptr;

namespace {

// The category under which the attributes are filed. It is "Migration" until
// CreateReportAttributes replaces it with the localized title; SetDeviation uses whichever is
// current.
UString& Category() {
  static UString category("Migration");
  return category;
}

// ---- The host DOM, names and values compared ignoring case -----------------------------------

const QKXML_function_table_s* Xml() { return pvtbl_qkxml; }

struct Child {
  QKXML_node_t node;
  int type;
};

// A null node gives an empty list. This lets FirstChild calls be nested without checks: one
// missing level makes everything below it come out as null or empty.
std::vector<Child> Children(QKXML_node_t node) {
  std::vector<Child> children;
  int count = 0;
  QKXML_node_t* nodes = nullptr;
  int* types = nullptr;
  if (node != nullptr && Xml()->child_nodes(node, &count, &nodes, &types) == QKXML_OK) {
    for (int i = 0; i < count; ++i) children.push_back({nodes[i], types[i]});
  }
  // The two arrays are allocated by the DOM call and freed here; the node handles copied into the
  // vector stay usable until the document is released.
  SM_free(nodes);
  SM_free(types);
  return children;
}

// Null matches nothing, not even another null, so an element without the attribute never matches a
// wanted value.
bool Same(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

bool Named(QKXML_node_t element, const char* name) { return Same(Xml()->qualified_name(element), name); }

// The first child element of that name (and, when given, with that attribute value).
QKXML_node_t FirstChild(QKXML_node_t node, const char* name, const char* attribute = nullptr,
                        const char* value = nullptr) {
  for (const Child& c : Children(node)) {
    if (c.type != QKXML_ELEMENT_NODE || !Named(c.node, name)) continue;
    if (attribute == nullptr || Same(Xml()->attribute_text(c.node, attribute), value)) return c.node;
  }
  return nullptr;
}

// Joins the text and CDATA nodes directly under the element; text inside nested elements is left
// out.
std::string Text(QKXML_node_t element) {
  std::string text;
  for (const Child& c : Children(element)) {
    if (c.type == QKXML_TEXT_NODE || c.type == QKXML_CDATA_NODE) {
      const char* t = Xml()->node_text(c.node);
      if (t != nullptr) text += t;
    }
  }
  return text;
}

std::vector<QKXML_node_t> Elements(QKXML_node_t node) {
  std::vector<QKXML_node_t> elements;
  for (const Child& c : Children(node)) {
    if (c.type == QKXML_ELEMENT_NODE) elements.push_back(c.node);
  }
  return elements;
}

// The texts of a row's cells (its children of that name), in order.
std::vector<std::string> Cells(QKXML_node_t row, const char* cell_name) {
  std::vector<std::string> cells;
  for (QKXML_node_t c : Elements(row)) {
    // Elements of other names do not count, so an index into the result is the position among the
    // cells alone.
    if (Named(c, cell_name)) cells.push_back(Text(c));
  }
  return cells;
}

void SetReportAttribute(const char* title, const std::string& value) {
  // The target is the work part of the moment, not a part passed in by the caller of WriteReport.
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  Kora::Attr::SetUserAttribute(part, Kora::Attr::Desc(Category(), title, Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString(value)));
}

void ImportAttributes(QKXML_node_t import) {
  // Each step goes one level down from the last result. If a level is missing, node stays null
  // through the rest, so one test at the end is enough.
  QKXML_node_t node = FirstChild(import, "lcxml_report:Report", "application", "Drafting");
  node = FirstChild(node, "lcxml_report:Datatype", "type", "Evaluation");
  node = FirstChild(node, "lcxml_report:Datatype", "type", "Evaluation Statistics");
  node = FirstChild(node, "lcxml_report:Statistics");
  if (node == nullptr) return;
  for (QKXML_node_t row : Elements(node)) {
    const std::vector<std::string> cells = Cells(row, "lcxml_report:Cell");
    // The first cell is the row's label, compared here with its case. A row of Summary, 40, 38,
    // 95, 90 sets Level2PassRate to 95 and Level3PassRate to 90; with only four cells the second
    // attribute is not set.
    if (cells.empty() || cells[0] != "Summary") continue;
    if (cells.size() >= 4) SetReportAttribute("Level2PassRate", cells[3]);
    if (cells.size() >= 5) SetReportAttribute("Level3PassRate", cells[4]);
  }
}

void SessionAttributes(QKXML_node_t session) {
  QKXML_node_t report = FirstChild(session, "Report");
  QKXML_node_t summary = FirstChild(FirstChild(report, "Datatype", "type", "TypeSummary"), "Statistics");
  QKXML_node_t row = nullptr;
  for (QKXML_node_t r : Elements(summary)) {
    // The wanted row is the one whose type is missing or empty. Elements that are no rows get a
    // non-empty filler text, so they are not mistaken for it.
    const char* type = Named(r, "Row") ? Xml()->attribute_text(r, "type") : "not a row";
    if (type == nullptr || type[0] == '\0') {
      row = r;
      break;
    }
  }
  if (row != nullptr) {
    const std::vector<std::string> cells = Cells(row, "Cell");
    // The second cell decides which figures apply. For cells A, part, OK, 12, 11, B, 98 the
    // attributes are ReportStatus OK, PartFeaturesExported 12, PartFeaturesCreated 11 and Fidelity
    // 98. With "drawing" in the second cell only ReportStatus is set.
    const std::string kind = cells.size() >= 2 ? cells[1] : "";
    if (cells.size() >= 3) SetReportAttribute("ReportStatus", cells[2]);
    if (cells.size() >= 4 && kind == "part") SetReportAttribute("PartFeaturesExported", cells[3]);
    if (cells.size() >= 5 && kind == "part") SetReportAttribute("PartFeaturesCreated", cells[4]);
    if (cells.size() >= 7 && kind != "drawing") SetReportAttribute("Fidelity", cells[6]);
  }
  QKXML_node_t user = FirstChild(FirstChild(report, "Datatype", "type", "UserData"), "Statistics");
  for (QKXML_node_t r : Elements(user)) {
    const std::vector<std::string> cells = Cells(r, "Cell");
    if (cells.size() >= 2 && cells[0] == "Review Status") {
      SetReportAttribute("ReviewStatus", cells[1]);
      // Only the first Review Status row counts.
      break;
    }
  }
}

void CreateReportAttributesOfElement(QKXML_node_t element) {
  for (QKXML_node_t child : Elements(element)) {
    if (Named(child, "lcxml_report:Import")) ImportAttributes(child);
    if (Named(child, "Session")) SessionAttributes(child);
    // The descent goes on below matched elements too, so an Import or Session is found at whatever
    // depth it is nested.
    CreateReportAttributesOfElement(child);
  }
}

// ---- Failed issues --------------------------------------------------------------------------

bool ReadNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole text has to be a number: "1.5" passes, "1.5mm" does not. *value is set to 1.5 in
  // both cases, which Issue makes use of.
  return end != text.c_str() && *end == '\0';
}

// Reads exactly three numbers parted by one or more spaces and scales them to model units. With a
// factor of 1000, "1 2  3" becomes (1000, 2000, 3000). *point is written only on success.
bool ParsePoint(const char* text, Kora::Math::Point3* point) {
  if (text == nullptr) return false;
  std::vector<double> values;
  std::string s = text;
  size_t at = 0;
  while (at < s.size()) {
    while (at < s.size() && s[at] == ' ') ++at;
    // Only trailing spaces were left, so this is the end of the text and not an error.
    if (at >= s.size()) break;
    const size_t end = s.find(' ', at);
    double v = 0.0;
    if (!ReadNumber(s.substr(at, end == std::string::npos ? std::string::npos : end - at), &v)) return false;
    // A fourth number makes the text invalid instead of being ignored.
    if (values.size() == 3) return false;
    values.push_back(v * qxsfac.kernel_to_model);
    at = end == std::string::npos ? s.size() : end;
  }
  if (values.size() != 3) return false;
  *point = {values[0], values[1], values[2]};
  return true;
}

// A tag a report names is only taken when it is a face of the part the report is read for: tags
// of an old report may have been handed to other objects since, in this part or another.
bool IsFaceOf(tag_t tag, tag_t part) {
  // The order matters: the tag comes from text and may name nothing at all, so it is checked to be
  // a live entity before the calls that look at the object.
  return tag != NULL_TAG && part != NULL_TAG && RM_is_entity(tag) && ES_solid_is_a_face(tag) &&
         PART_ask_part_of_object(tag) == part;
}

void SetDeviation(tag_t face, tag_t part, double deviation) {
  // The part's base unit of length goes into both the description and the value, so the two agree.
  const Kora::Part::Unit::TypeRef unit =
      Kora::Part::Unit::GetBaseType(part, Kora::Part::Unit::MeasureRef(Kora::Part::Unit::MEASURE_LENGTH));
  Kora::Attr::Desc desc(Category(), "Deviation", Kora::Attr::Number);
  desc.SetUnitType(unit);
  Kora::Attr::SetUserAttribute(face, desc, Kora::Attr::Attr::MakeNumber(deviation, unit));
}

// Handles one issue that reports a maximum deviation. The face and the pair of points are taken
// independently: a face that is not accepted does not keep the points out. Either list may be null
// when the caller does not want it.
void Issue(QKXML_node_t issue, tag_t part, std::vector<Kora::Math::Point3>* points, std::vector<tag_t>* faces) {
  static const std::string kPhrase = "The maximum deviation is ";
  const char* failure_text = Xml()->attribute_text(issue, "failureInfo");
  const char* entity_text = Xml()->attribute_text(issue, "entityInfo");
  const std::string failure = failure_text != nullptr ? failure_text : "";
  const std::string entity = entity_text != nullptr ? entity_text : "";
  const size_t phrase = failure.find(kPhrase);
  // Issues with other failures give nothing, not even points. The length test also protects the
  // subtraction below, which would wrap around for a text of five characters.
  if (phrase == std::string::npos || entity.size() <= 5) return;
  std::string value = failure.substr(phrase + kPhrase.size());
  // Cuts at the next space: "The maximum deviation is 0.025 mm" leaves "0.025". Without a space
  // the rest of the text is kept.
  value = value.substr(0, value.find(' '));
  double deviation = 0.0;
  // The answer is ignored on purpose of the value: "0.025," still gives 0.025, and text without a
  // leading number leaves 0.
  ReadNumber(value, &deviation);
  // Drops the first five characters and the last one: "Face(123)" has nine, so three are taken
  // from position 5, giving "123".
  const std::string digits = entity.substr(5, entity.size() - 6);
  char* end = nullptr;
  const unsigned long number = std::strtoul(digits.c_str(), &end, 10);
  // The number must fill the text and fit into 32 bits, or the cast below would cut it down to the
  // tag of some other object.
  const bool is_number = !digits.empty() && *end == '\0' && number <= 0xffffffffUL;
  const tag_t tag = is_number ? static_cast<tag_t>(number) : NULL_TAG;
  if (IsFaceOf(tag, part)) {
    if (faces != nullptr) faces->push_back(tag);
    // Set even when faces is null, so a caller that asks only for points still changes attributes
    // of the part's faces.
    SetDeviation(tag, part, deviation);
  }
  QKXML_node_t point = FirstChild(issue, "lcxml_report:IssuePoint");
  Kora::Math::Point3 source, target;
  // Both points are parsed before either is added, so the list always grows by a source and its
  // target, in that order.
  if (point != nullptr && ParsePoint(Xml()->attribute_text(point, "srcPt"), &source) &&
      ParsePoint(Xml()->attribute_text(point, "tgtPt"), &target) && points != nullptr) {
    points->push_back(source);
    points->push_back(target);
  }
}

void CollectFailedEntities(QKXML_node_t element, tag_t part, std::vector<Kora::Math::Point3>* points,
                           std::vector<tag_t>* faces) {
  for (QKXML_node_t child : Elements(element)) {
    if (Named(child, "lcxml_report:Report")) {
      // If the report has no such section, fidelity is null and the loop has nothing to do.
      QKXML_node_t fidelity =
          FirstChild(FirstChild(child, "lcxml_report:Datatype", "type", "Features"), "lcxml_report:Fidelity");
      for (QKXML_node_t issue : Elements(fidelity)) {
        if (Named(issue, "lcxml_report:Issue")) Issue(issue, part, points, faces);
      }
    }
    CollectFailedEntities(child, part, points, faces);
  }
}

// Parses the report and applies the walk to every element under the root.
template <typename Walk>
int ParseAndWalk(const char* xml, size_t length, Walk walk) {
  QKXML_init();
  QKXML_document_t document = Xml()->create_document("utf-8");
  if (document == nullptr) return 0;
  const int status = Xml()->parse_memory(document, xml, static_cast<int>(length), "utf-8");
  if (status != QKXML_OK) {
    ERROR_note(kSourceKey, __LINE__, "\n%s\n", Xml()->error_text(document));
  } else {
    // Both walks test the children of the element they are given, so names are matched from the
    // second level below the root downwards, not on the root's own children.
    for (QKXML_node_t element : Elements(Xml()->get_root_element(document))) walk(element);
  }
  // Node handles end with the document, so a walk must not keep any of them.
  Xml()->release_document(document);
  return status;
}

// Gives null both when the private data was never made and when it is not enabled, so callers need
// only one test.
CMMPrivateDataImp* EnabledData() {
  CMMPrivateDataImp* data = FindMigrationPrivateData();
  return data != nullptr && data->IsEnabled() ? data : nullptr;
}

}  // namespace

CMMMigrationReport* CMMMigrationReport::Instance() {
  if (m_pInstance == nullptr) {
    m_pInstance = new CMMMigrationReport();
    // Has the singleton deleted at the end of the session; ReleaseInstance also clears the
    // pointer, so a later call would make a new one.
    SYS_register_termination_fn(ReleaseInstance);
  }
  return m_pInstance;
}

void CMMMigrationReport::ReleaseInstance() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

bool CMMMigrationReport::WriteReport(tag_t part, const UString& path) {
  if (path.empty() || part == NULL_TAG) return false;
  Bytes text;
  if (!ReadBinaryFile(path.str(), &text)) {
    ERROR_note(kSourceKey, __LINE__, "The migration report %s cannot be read.", path.c_str());
    return false;
  }
  // Made here if need be, because Compress is its method. Storing still needs it to be enabled,
  // which WriteToPrivateStorage checks.
  CMMPrivateDataImp* data = GetMigrationPrivateData();
  Bytes compressed;
  bool stored = false;
  if (!text.empty() && data->Compress(compressed, text)) {
    std::istringstream input(std::string(compressed.begin(), compressed.end()));
    stored = WriteToPrivateStorage(part, CMM_PRIVATE_DATA, input);
  } else if (text.empty()) {
    // An empty report goes the same way, where the empty input is noted and refused, so the result
    // is false.
    std::istringstream empty;
    stored = WriteToPrivateStorage(part, CMM_PRIVATE_DATA, empty);
  }
  try {
    // Tried even when storing failed. The return value speaks only of the storing, and a failure
    // here is just noted.
    CreateReportAttributes(reinterpret_cast<const char*>(text.data()), text.size());
  } catch (...) {
    ERROR_note(kSourceKey, __LINE__, "Failed to create Migration Report attributes.");
  }
  return stored;
}

// Keeps the bytes as they come, without compressing them. Callers must pass compressed data, since
// ReadFromPrivateStorage inflates whatever it finds.
bool CMMMigrationReport::WriteToPrivateStorage(tag_t part, const char* name, std::istream& input) {
  CMMPrivateDataImp* data = EnabledData();
  if (part == NULL_TAG || data == nullptr) return false;
  const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    ERROR_note(kSourceKey, __LINE__, "Managed private storage is unsupported in this version of QV.\n");
    return false;
  }
  // The answer is whether the bytes were kept: a stream file that cannot be written is a failure.
  return data->AddStreamData(part, name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Appends the inflated text to output and returns true only when there was some. Data that is
// missing, empty or damaged gives false and leaves output as it was.
bool CMMMigrationReport::ReadFromPrivateStorage(tag_t part, const char* name, std::ostringstream& output) {
  if (part == NULL_TAG) return false;
  bool reached = false;
  try {
    Bytes stored;
    CMMPrivateDataImp* data = EnabledData();
    UString file;
    // The tracked file comes first, as it may be newer than the part file, which changes only on a
    // save.
    if (data != nullptr && data->GetStreamFile(part, name, &file)) {
      ReadBinaryFile(file.str(), &stored);
    } else if (const CMMPrivateDataImp* any = FindMigrationPrivateData();
               any == nullptr || !any->WasRemoved(part, name)) {
      // A stream the session does not track is read from the part file, unless the session removed it:
      // the file on disk still holds what was deleted until the next save.
      CFI_storage_t root = nullptr;
      if (CFI_open_storage_file(PART_ask_filename_of_part(part), "R", &root) == 0) {
        CFI_storage_t report = nullptr;
        if (CFI_open_storage(root, CMM_REPORT_STORAGE, "R", &report) == 0) {
          CFI_stream_t stream = nullptr;
          if (CFI_open_stream(report, name, "R", &stream) == 0) {
            int64_t size = 0;
            CFI_ask_stream_stats(stream, &size);
            // Sized for the whole stream first, then cut to what was really read, so no padding
            // zeros reach Decompress.
            stored.resize(static_cast<size_t>(size));
            int64_t got = 0;
            CFI_read_from_stream(stream, size, stored.data(), &got);
            stored.resize(static_cast<size_t>(got));
            CFI_close_stream(stream);
          }
          CFI_close_storage(report);
        }
        CFI_close_storage(root);
      }
    }
    // Stream files and part files both hold the compressed report; readers get its text.
    Bytes text;
    // This may create the private data, which is why GetReportFile looks for the object only after
    // reading.
    if (!stored.empty() && GetMigrationPrivateData()->Decompress(text, stored) && !text.empty()) {
      output.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
      reached = true;
    }
  } catch (const std::exception&) {
    ERROR_note(kSourceKey, __LINE__, "Exception\n");
  } catch (...) {
    ERROR_note(kSourceKey, __LINE__, "Unknown Exception\n");
  }
  return reached;
}

bool CMMMigrationReport::RemoveFromPrivateStorage(tag_t part, const char* name) {
  if (part == NULL_TAG) return false;
  // Made on first use: the removal must be remembered even when nothing has read the report yet, or the
  // part file's copy would be read back before the next save.
  const bool removed = GetMigrationPrivateData()->RemoveStream(part, name);
  const char* spec = PART_ask_filename_of_part(part);
  bool exists = false, in_session = false;
  if (QAF_does_folder_exist(spec, CMM_REPORT_STORAGE, &exists, &in_session) == 0 && exists &&
      QAF_delete_folder(spec, CMM_REPORT_STORAGE) == 0) {
    ERROR_note(kSourceKey, __LINE__, "+++Deleted %s folder in private storage.\n", CMM_REPORT_STORAGE);
  }
  return removed;
}

// Reads and inflates the whole report, so true means that its text can be had, not just that a
// stream exists. The cost grows with the size of the report.
bool CMMMigrationReport::HasReport(tag_t part) {
  std::ostringstream text;
  return ReadFromPrivateStorage(part, CMM_PRIVATE_DATA, text);
}

// Writes the text beside the stream file and returns its path, or an empty one on failure. The
// file belongs to the private data: it goes when the stream is replaced or removed, so callers
// should not hold on to it.
UString CMMMigrationReport::GetReportFile(tag_t part) {
  std::ostringstream text;
  // The read makes the private data when nothing has yet: ask for it only after the read.
  if (!ReadFromPrivateStorage(part, CMM_PRIVATE_DATA, text)) return UString();
  CMMPrivateDataImp* data = FindMigrationPrivateData();
  if (data == nullptr) return UString();
  UString stream_file;
  if (!data->GetStreamFile(part, CMM_PRIVATE_DATA, &stream_file)) {
    // Read from the part file: the stream is tracked from now on, compressed as it is stored.
    const std::string xml = text.str();
    Bytes compressed;
    // The steps depend on each other in this order: compress, store, then ask for the path that
    // storing assigned.
    if (!data->Compress(compressed, Bytes(xml.begin(), xml.end())) ||
        !data->AddStreamData(part, CMM_PRIVATE_DATA, compressed.data(), compressed.size()) ||
        !data->GetStreamFile(part, CMM_PRIVATE_DATA, &stream_file)) {
      return UString();
    }
  }
  const UString path = ReportTextFileOf(stream_file);
  // Written again on each call, so the file matches the text just read.
  std::ofstream out(path.str(), std::ios::binary | std::ios::trunc);
  out << text.str();
  out.close();
  return out ? path : UString();
}

void CMMMigrationReport::DeleteReport(tag_t part) { RemoveFromPrivateStorage(part, CMM_PRIVATE_DATA); }

// Returns source and target points in turn, so entries 0 and 1 belong to one issue, 2 and 3 to the
// next. The walk also sets the deviation attribute on the faces it accepts.
std::vector<Kora::Math::Point3> CMMMigrationReport::ReadFailedPoints(tag_t part) {
  std::vector<Kora::Math::Point3> points;
  std::ostringstream text;
  if (!ReadFromPrivateStorage(part, CMM_PRIVATE_DATA, text)) return points;
  const std::string xml = text.str();
  if (readParseXML(xml.data(), xml.size(), part, &points, nullptr) != 0) {
    ERROR_note(kSourceKey, __LINE__, "Failed to parse CMM Migration Report.");
  }
  return points;
}

// Takes a file with the plain text, such as the one GetReportFile writes, not a compressed stream.
// Only faces of the current work part are returned, and a face named by two issues appears twice.
std::vector<tag_t> CMMMigrationReport::GetFailedFaces(const UString& path, std::vector<Kora::Math::Point3>& points) {
  points.clear();
  std::vector<tag_t> faces;
  Bytes text;
  if (ReadBinaryFile(path.str(), &text) && !text.empty()) {
    readParseXML(reinterpret_cast<const char*>(text.data()), text.size(), CONTEXT_ask_work_part(), &points, &faces);
  }
  return faces;
}

int CMMMigrationReport::CreateReportAttributes(const char* xml, size_t length) {
  // Must come before the walk, because SetReportAttribute reads the category for each attribute it
  // sets.
  Category() = Kora::System::L10N::Localize(kSourceKey, "CMMReport", "Migration", "CMM Report Attributes");
  return ParseAndWalk(xml, length, [](QKXML_node_t element) { CreateReportAttributesOfElement(element); });
}

// Returns the parser's status. Either list may be null; what was collected is added to the lists
// without clearing them first.
int CMMMigrationReport::readParseXML(const char* xml, size_t length, tag_t part,
                                     std::vector<Kora::Math::Point3>* points, std::vector<tag_t>* faces) {
  return ParseAndWalk(xml, length,
                      [&](QKXML_node_t element) { CollectFailedEntities(element, part, points, faces); });
}

}  // namespace QV::Migration
