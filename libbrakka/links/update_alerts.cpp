// The link and product-interface alerts of the link update session: the lines handed to the link
// alert callback and the automation test print, and the English text written to the system log.
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "links_common.h"
#include "links_prodint.h"
#include "links_update.h"

namespace Kora::Assy::Linkra {

namespace {

// Turns the lists gathered by the update session into two outputs: lines for the user, collected
// in a vector, and English text written straight to the system log. PresentReport covers product
// interfaces and PresentLinkAlert covers links; both append to the same lines, and
// PresentLinkAlert hands the result to the alert callback and the test print. The log is written
// while the lines are being built, so it receives its text even when no callback is registered.
// Both methods read the session's lists, so they must run before the session is reset.
constexpr const char* kUnit = "Assy_Linkra_UpdateUtils";
constexpr const char* kStarLine = "\n************************************************************\n\n";
constexpr const char* kDashLine = "------------------------------------------------------------\n";
constexpr const char* kUndoOrEdit = "Perform an UNDO or edit of the link if this is not desired.";
// The log form carries its own blank lines because it is printed as one piece, while the user form
// above is a single element of the line vector.
constexpr const char* kLogUndoOrEdit = "\n\nPerform an UNDO or edit of the link if this is not desired.\n\n\n";
constexpr int kDisplayWithExtension = 2;

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format at each call.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up the argument list it is given, so it works on a copy and leaves the
  // original for the real print.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length reports a formatting error and gives an empty text. For "%s %s" with "ab"
  // and "c" the length is 4, the string holds 4 characters and the print below is told 5, the
  // extra one being the terminator.
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

// The name is copied into the string before its SM memory is freed; a part without a name gives an
// empty text.
std::string PartDisplayName(tag_t part) {
  char* name = PART_name_for_display(kDisplayWithExtension, part);
  std::string text = name != nullptr ? name : "";
  SM_free(name);
  return text;
}

// The null check runs only at a nonzero checking level; otherwise a null part is simply returned,
// so callers must not take a valid part for granted.
tag_t PartOf(tag_t object) {
  const tag_t part = PART_ask_part_of_object(object);
  if (MACH__checking_level != 0 && part == NULL_TAG) ERROR_assertion_failed(kUnit, __LINE__, "part_tag != NULL_TAG");
  return part;
}

std::string Translated(const char* text) {
  // The buffer starts zero-filled, so it reads as an empty string if nothing is written to it.
  std::array<char, 256> out{};
  nat110(text, out.data(), static_cast<int>(out.size()));
  return out.data();
}

// Any setting other than 1 or 2, 0 included, falls to the least restrictive text. The result stays
// in English because it is used only in the log.
const char* RuleText(int setting) {
  switch (setting) {
    case 1:
      return "Encourage Use of Interface Objects";
    case 2:
      return "Restrict Selection to Only Interface Objects";
    default:
      return "Allow Selection of Any Geometry or Expression";
  }
}

bool ProductInterfaceAlertWanted() {
  const auto* preferences = dynamic_cast<const ISessionModelingPreferences*>(
      Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.Preferences.SessionModeling"));
  // The user must have switched the notice off for it to be withheld: when the preferences object
  // cannot be had, the alert is given.
  return preferences == nullptr || preferences->GetNotifyOnProductInterfaceChange();
}

// Holds copies of the texts, so an entry stays usable for both the user lines and the log without
// asking the services again.
struct InterfaceEntry {
  std::string name;
  std::string part;
  std::string rule;
};

std::vector<InterfaceEntry> GatherInterfacesForReporting(const UpdateUtils::TagList& interfaces) {
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  std::vector<InterfaceEntry> entries;
  for (tag_t tag : interfaces) {
    // An interface may have been deleted since it was recorded; such a tag has no object behind it
    // and must not be passed to the services.
    if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) continue;
    const tag_t part = PartOf(tag);
    if (MACH__checking_level != 0 && !services.PartHasInterfaceSet(part)) {
      ERROR_assertion_failed(kUnit, __LINE__, "set != NULL");
    }
    const char* name = services.GetName(tag);
    entries.push_back({name != nullptr ? name : "", PartDisplayName(part), RuleText(services.GetLinkraSetting(part))});
  }
  return entries;
}

// The label of a linked feature and the line it gives; the log gets the English line.
std::string NotifyOfAffectedLink(tag_t feature) {
  const tag_t part = PartOf(feature);
  const std::string part_name = PartDisplayName(part);
  const std::string label = AskFeatureNames(feature).label;
  // Logged once for each link passed in, before the caller drops duplicate texts, so the log can
  // hold more lines than the user sees.
  ERROR_lprintf("    %s in part %s\n", label.c_str(), part_name.c_str());
  return Format("    %s %s %s", label.c_str(), Translated("in part").c_str(), part_name.c_str());
}

// The entries of a list of links, sorted as texts without duplicates; links that are gone, and
// tags that name no feature (they have no label), are skipped rather than failing the update end.
void NotifyOfAffectedLinks(const UpdateUtils::TagList& links, std::vector<std::string>& lines) {
  // Two links with the same label in the same part give the same text and so appear once. The
  // order is that of the texts, which keeps the output independent of the order in which links
  // were recorded.
  std::set<std::string> sorted;
  for (tag_t feature : links) {
    if (feature == NULL_TAG || !FREC_is_frec(feature)) continue;
    sorted.insert(NotifyOfAffectedLink(feature));
  }
  lines.insert(lines.end(), sorted.begin(), sorted.end());
}

// One block of the link alert in both its forms. The log members are plain pointers that are not
// copied, so they must point to texts that outlive the section, such as literals.
struct LinkSection {
  std::string header;  // the line for the user
  const char* log_header;
  const char* closing;  // null: no closing lines
  const char* log_closing;
};

// The header goes out before the links in both outputs, since NotifyOfAffectedLinks writes to the
// log as it collects. The target may be the user lines or the spare ones; the log gets the section
// in either case.
void AppendLinkSection(const LinkSection& section, const UpdateUtils::TagList& links, std::vector<std::string>& lines) {
  lines.push_back(section.header);
  ERROR_lprintf("%s", kDashLine);
  ERROR_lprintf("%s\n", section.log_header);
  NotifyOfAffectedLinks(links, lines);
  if (section.closing != nullptr) {
    lines.emplace_back("  ");
    lines.emplace_back(section.closing);
  }
  if (section.log_closing != nullptr) ERROR_lprintf("%s", section.log_closing);
}

// Only blanks count as invisible: the "  " spacer lines and empty lines give false, while a line
// holding a tab gives true.
bool HasVisibleCharacter(const std::string& line) { return line.find_first_not_of(' ') != std::string::npos; }

}  // namespace

void UpdateUtils::PresentReport(std::vector<std::string>& lines) {
  // A session without a user still builds the report when the test print is on, because the print
  // is then the only reader of the lines.
  if (IsNotInteractive() && !JAM_test_is_printing()) return;
  if (!ProductInterfaceAlertWanted()) return;
  if (consumedInterfaces_.empty() && suppressedInterfaces_.empty() && orphanInterfaces_.empty() &&
      outOfDateInterfaces_.empty()) {
    return;
  }
  struct Section {
    const TagList* list;
    const char* key;
    const char* header;
    // Left empty in the table below and filled once the preference and the list checks have
    // passed.
    std::vector<InterfaceEntry> entries;
  };
  // The table order is the order of the sections in the alert and in the log. The English header
  // serves both as the default for the localized line and as the log text.
  Section sections[] = {
      {&consumedInterfaces_, "ModeledAwayPI", "The following Product Interfaces were consumed:", {}},
      {&suppressedInterfaces_, "SuppressedPI", "The following Product Interfaces were suppressed:", {}},
      {&orphanInterfaces_, "OrphanPI", "The following Product Interfaces were orphan:", {}},
      {&outOfDateInterfaces_, "OutOfDatePI", "The following Product Interfaces were out of date:", {}},
  };
  bool any = false;
  for (Section& section : sections) {
    section.entries = GatherInterfacesForReporting(*section.list);
    any = any || !section.entries.empty();
  }
  // The lists may hold nothing but interfaces that are gone by now. In that case no line, log text
  // or flag is produced.
  if (!any) return;

  for (const Section& section : sections) {
    if (section.entries.empty()) continue;
    lines.emplace_back(System::L10N::Localize(kUnit, section.key, section.header, "").c_str());
    // The user lines are sorted and free of duplicates, whereas the log below lists every entry in
    // recorded order and adds the selection rule.
    std::set<std::string> sorted;
    for (const InterfaceEntry& entry : section.entries) {
      sorted.insert(Format("    %s %s %s", entry.name.c_str(), "in part", entry.part.c_str()));
    }
    lines.insert(lines.end(), sorted.begin(), sorted.end());
  }
  lines.emplace_back("  ");
  lines.emplace_back("Perform an UNDO if this is not desired.");

  ERROR_lprintf("%s", kStarLine);
  ERROR_lprintf("Product Interface Alert\n");
  ERROR_lprintf("%s", kStarLine);
  for (const Section& section : sections) {
    if (section.entries.empty()) continue;
    ERROR_lprintf("\n%s%s\n", kDashLine, section.header);
    for (const InterfaceEntry& entry : section.entries) {
      ERROR_lprintf("    %s in part %s using rule = \"%s\"\n", entry.name.c_str(), entry.part.c_str(),
                    entry.rule.c_str());
    }
    ERROR_lprintf("\n");
  }
  ERROR_lprintf("%s", kLogUndoOrEdit);
  geometryConsumedOrSuppressed_ = true;
}

void UpdateUtils::PresentLinkAlert(std::vector<std::string>& lines, std::vector<std::string>& spare) {
  // The sketch section is left out of this condition because it prints a banner of its own.
  if (WasLinkGeometryConsumed() || WasTimestampRemoved() || HaveLinksWithDeletedSource() || HaveBrokenLinksInERS() ||
      HaveBrokenLinksInKDPD()) {
    ERROR_lprintf("%s", kStarLine);
    ERROR_lprintf("Link Alert\n");
    ERROR_lprintf("%s", kStarLine);
  }

  // Broken links whose delete the user approved go to the spare lines: the test print shows them,
  // the user is not told again.
  const auto broken_section = [&](const LinkSection& section, const TagList& links) {
    TagList told;
    TagList approved;
    // Splits one list into links to report and links whose delete was approved. With links A, B
    // and C and only B approved, A and C go to the user lines and B to the spare ones, each group
    // under its own copy of the header.
    for (tag_t feature : links) (IsDeleteApproved(feature) ? approved : told).push_back(feature);
    // A group that is empty or holds only null tags is skipped, so no header appears without links
    // for that reason.
    if (HoldsNonNull(told)) AppendLinkSection(section, told, lines);
    if (HoldsNonNull(approved)) AppendLinkSection(section, approved, spare);
  };

  if (WasTimestampRemoved()) {
    const char* header =
        "The following links had their \"At Timestamp\" attribute removed because the timestamped feature was "
        "deleted:";
    AppendLinkSection({header, header, kUndoOrEdit, kLogUndoOrEdit}, linksWithDeletedAtTimestamp_, lines);
  }
  if (HaveLinksWithDeletedSource()) {
    const char* header = "The following links were broken:";
    // When the undo message is suppressed, both closings are null and the section ends after its
    // last link.
    broken_section(
        {header, header, suppressUndoMessage_ ? nullptr : kUndoOrEdit, suppressUndoMessage_ ? nullptr : kLogUndoOrEdit},
        linksWithDeletedSource_);
  }
  if (WasLinkGeometryConsumed()) {
    const char* header = "The following links had their reference geometry consumed:";
    AppendLinkSection({header, header, "These links will not update.", "\n\nThese links will not update.\n\n\n"},
                      linksWithGeometryConsumed_, lines);
  }
  if (WasSketchComponentDeleted()) {
    const char* header = "The following Product Interfaces were affected by deleting the curves while editing:";
    ERROR_lprintf("%s", kStarLine);
    ERROR_lprintf("Sketch Edit Alert\n");
    ERROR_lprintf("%s", kStarLine);
    lines.emplace_back(header);
    ERROR_lprintf("\n%s", kDashLine);
    ERROR_lprintf("%s\n", header);
    const ProductInterfaceServices& services = GetProductInterfaceServices();
    // Removes repeated tags first, so each interface is logged once. The set of texts below then
    // merges different interfaces that share a name and part, but only in the user lines.
    const std::set<tag_t> distinct(sketchDeleteInterfaces_.begin(), sketchDeleteInterfaces_.end());
    std::set<std::string> sorted;
    for (tag_t interface_object : distinct) {
      if (interface_object == NULL_TAG || TAG_ask_pointer_of_tag(interface_object) == nullptr) continue;
      const char* name = services.GetName(interface_object);
      const std::string part_name = PartDisplayName(PartOf(interface_object));
      sorted.insert(Format("    %s %s %s", name != nullptr ? name : "", "in part", part_name.c_str()));
      ERROR_lprintf("    %s in part %s\n", name != nullptr ? name : "", part_name.c_str());
    }
    lines.insert(lines.end(), sorted.begin(), sorted.end());
    lines.emplace_back("  ");
    lines.emplace_back("Perform an UNDO of the edit if this is not desired.");
    ERROR_lprintf("%s", kLogUndoOrEdit);
  }
  if (HaveBrokenLinksInERS()) {
    const char* header =
        "Clipboard features used a selection intent rule that is unsupported for associative linked features; the "
        "following were created as broken links..";
    broken_section({header, header, kUndoOrEdit, kLogUndoOrEdit}, brokenLinksInERS_);
  }
  if (HaveBrokenLinksInKDPD()) {
    // The localized header is built at run time, which is why the section owns its header as a
    // string; the log keeps a fixed English text.
    const std::string header =
        System::L10N::Localize(kUnit, "PIUsageTypeChange",
                               "The link references a product interface that is not an output type.\n\nThe following "
                               "links were broken:\n",
                               "")
            .c_str();
    broken_section(
        {header, "The link references a product interface that is not an output type.", kUndoOrEdit, kLogUndoOrEdit},
        brokenLinksInKDPD_);
  }

  // Everything above has already reached the log; only the end notice, the callback and the test
  // print depend on this.
  if (!WasReportGiven()) return;
  NotifyOfUpdateEnd();
  const ASSY_LINKRA_link_alert_fn_t alert = Assy_Linkra_GetLinkAlertCB();
  // The callback gets the user lines alone and is skipped when there are none, so an update whose
  // broken links were all approved does not open an alert through them.
  if (!IsNotInteractive() && !lines.empty() && alert != nullptr) alert(lines);
  if (JAM_test_is_printing()) {
    std::vector<const char*> shown;
    for (const auto* list : {&lines, &spare}) {
      for (const std::string& line : *list) {
        // The collected pointers refer into the strings of both vectors, so neither vector may
        // change until the print below is done.
        if (HasVisibleCharacter(line)) shown.push_back(line.c_str());
      }
    }
    JAM_test_print_ptr_start(this, "Alerts", "Link", 0);
    JAM_test_print_method_start("Messages");
    if (!shown.empty()) {
      JAM_test_print_param_string_array(static_cast<int>(shown.size()), shown.data(), "Text", 0);
    }
    JAM_test_print_method_end("Messages");
    JAM_test_print_ptr_end();
  }
}

}  // namespace Kora::Assy::Linkra
