// The migration of a part's legacy line widths: the converter, the migrator set with the built-in
// object migrator, and the migration under its one undo mark.
#include <ja_frame.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/om_traversal.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_load.h>
#include <kora/rm.h>
#include <kora/rm_type_chains.h>
#include <kora/session_undo.h>
#include <kora/undo.h>
#include <line_width_migration.h>

#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "appearance/line_width_maps.h"

namespace Kora::Part {

namespace {

// Both pointers go into the hash, so one migrator entered with different client data does not pile
// up in one bucket. It must agree with the equality of LineWidthMigratorData: entries that compare
// equal have to hash equal.
struct MigratorDataHash {
  size_t operator()(const LineWidthMigratorData& data) const {
    return std::hash<const void*>()(data.m_lineWidthMigrator) * 31 + std::hash<const void*>()(data.m_clientData);
  }
};
using MigratorSet = std::unordered_set<LineWidthMigratorData, MigratorDataHash>;

MigratorSet StartUpMigrators() { return {LineWidthMigratorData{&ObjectLineWidthMigrator::Instance(), nullptr}}; }

MigratorSet& Migrators() {
  static MigratorSet set = StartUpMigrators();
  return set;
}

// What the object walk hands its visit.
struct TraversalData {
  OM::Object* root = nullptr;
  ILineWidthConverter* lineWidthConverter = nullptr;
};

// Migrates one object of the walk. It returns false once the object is handled, and true when a
// precondition fails or the object lies outside the root's file; the flag then stays as it was.
bool VisitObject(OM::Object* object, void* data) {
  auto* traversalData = static_cast<TraversalData*>(data);
  if (traversalData == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "traversalData != NULL");
    return true;
  }
  if (traversalData->lineWidthConverter == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "traversalData->lineWidthConverter != NULL");
    return true;
  }
  if (traversalData->root == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "traversalData->root != NULL");
    return true;
  }
  if (OM_ask_traversal_flag(object)) {
    ERROR_report_assertion(__FILE__, __LINE__, "OM_ask_traversal_flag( object )");
    return true;
  }
  if (!OM_is_traversed_object_in_file(object, traversalData->root)) return true;
  // Set before the migration, so that an object whose migration raises is still flagged and the
  // clearing walk, which enters flagged objects only, can find it. The flag also keeps an object
  // reached by several paths from being migrated twice.
  OM_set_traversal_flag(object);
  if (object->IsOfClass(RM_displayable_entityClassId)) {
    static_cast<RM_displayable_entity*>(object)->MigrateLineWidth(*traversalData->lineWidthConverter);
  } else if (auto* container =
                 static_cast<ILineWidthContainer*>(object->GetInterfaceByTypeInfo(typeid(ILineWidthContainer)))) {
    container->MigrateLineWidth(*traversalData->lineWidthConverter);
  }
  return false;
}

// The error being handled, stamped with the line that caught it; a standard exception is held as a
// severe error.
std::unique_ptr<Error::Exception> HeldError(int line) {
  // The bare throw raises the current exception again to find its type, so this may only be called
  // from inside a catch block; with no exception being handled it would end the process.
  try {
    throw;
  } catch (Error::Exception& error) {
    error.AddSourcePlace(__FILE__, line);
    return error.Clone();
  } catch (const std::exception& caught) {
    std::unique_ptr<Error::Exception> held = Error::Severe::Convert(caught).Clone();
    held->AddSourcePlace(__FILE__, line);
    return held;
  }
}

bool ClearObject(OM::Object* object, void*) {
  if (!OM_ask_traversal_flag(object)) ERROR_report_assertion(__FILE__, __LINE__, "OM_ask_traversal_flag( object )");
  OM_clear_traversal_flag(object);
  return false;
}

}  // namespace

// ---- Converter ----------------------------------------------------------------------------------
LineWidthConverter::LineWidthConverter(tag_t part) : m_partTag(part) {
  // The null tag is allowed and leaves the object null, which selects the customer-default map. A
  // tag without an object has to be refused below: passed on as null, it would quietly get that
  // same map.
  const OM::Object* object = part != NULL_TAG ? TAG_ask_pointer_of_tag(part) : nullptr;
  if ((part != NULL_TAG && object == nullptr) || !LineWidthTable::GetLegacyLineWidthConversion(object, m_conversion)) {
    ERROR_raise(__FILE__, __LINE__, LINE_WIDTH_ERR_NO_CONVERSION,
                "The legacy line width conversion of part (tag: %u) cannot be read", part);
  }
  // A part that never stored its map (or stored one with gaps) migrates by the customer-default
  // map: left as read, each legacy width would become the same fallback width and the three
  // could no longer be told apart.
  m_conversion = LINE_WIDTH_fill_from_default_map(m_conversion);
}

LineWidthConverter::~LineWidthConverter() = default;

// Legacy widths become new ones; everything else comes back as given. With the map {5, 6, 7},
// width 2 (Thin) is position 0 and becomes 5, while width 0 (Normal) becomes 6. With a translator
// the test and the mapping work on the part width, and the result is translated back to a native
// one.
int LineWidthConverter::ConvertLineWidth(int width, const ILineWidthTranslator* translator) {
  const int part_width = translator != nullptr ? translator->TranslateToPartObjectWidth(width) : width;
  if (!LINE_WIDTH_is_legacy(part_width)) return width;
  m_convertedLegacyWidths = true;
  const RM_object_width_e_t new_width =
      LineWidthTable::MapLegacyToNewLineWidth(m_conversion, static_cast<RM_object_width_e_t>(part_width));
  if (translator == nullptr) return new_width;
  // Starts as the given width, so a translation that fails without writing a result leaves the
  // width unchanged.
  int result = width;
  JA_LINE_WIDTH_LineWidthOption option = JA_LINE_WIDTH_LineWidthOptionOriginal;
  if (!translator->TranslateToNativeWidth(new_width, result, option)) {
    ERROR_report_assertion(__FILE__, __LINE__,
                           "widthTranslator->TranslateToNativeWidth( newObjectWidth, newLineWidth, widthOption )");
  }
  if (option != JA_LINE_WIDTH_LineWidthOptionAssigned) {
    ERROR_report_assertion(__FILE__, __LINE__, "widthOption == JA_LINE_WIDTH_LineWidthOptionAssigned");
  }
  return result;
}

// Views 1 to 3 go by way of the part width: with the map {5, 6, 7}, view 1 is Thin, which converts
// to 5, and a new width is its own view number, so 5 is returned. Other views come back as given.
int LineWidthConverter::ConvertViewLineWidth(int view) {
  if (view < 1 || view > 3) return view;
  // Neither mapping is asked to migrate, because that would use the map of a part object and not
  // the one held by this converter.
  const RM_object_width_e_t width = LineWidthTable::MapViewWidthToPartWidth(false, view, nullptr);
  return LineWidthTable::MapPartWidthToViewWidth(false, nullptr, static_cast<RM_object_width_e_t>(ConvertLineWidth(width)));
}

void LineWidthConverter::ConvertLineWidthAttributes(int count, const OM::AttributeId* attributes,
                                                    const ILineWidthTranslator* translator, OM::Object* object) {
  if (object == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "object != 0");
    return;
  }
  if (count >= 1 && attributes == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "lineWidthAttribs != 0");
    return;
  }
  for (int i = 0; i < count; ++i) {
    const int width = OM_ask_int(object, attributes[i]);
    const int converted = ConvertLineWidth(width, translator);
    // Only a changed width is written, so an object without legacy widths is not modified.
    if (converted != width) OM_set_int(object, attributes[i], converted);
  }
}

// ---- Object migrator ----------------------------------------------------------------------------
ObjectLineWidthMigrator::ObjectLineWidthMigrator() = default;
ObjectLineWidthMigrator::~ObjectLineWidthMigrator() = default;

ObjectLineWidthMigrator& ObjectLineWidthMigrator::Instance() {
  static ObjectLineWidthMigrator migrator;
  return migrator;
}

// Walks the part's root objects twice: the first pass migrates and flags, the second clears the
// flags. It returns 0 or raises; the client data is not used.
int ObjectLineWidthMigrator::MigrateLineWidths(ILineWidthConverter& converter, void* /*client_data*/) {
  const tag_t part = converter.AskPartTag();
  if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, LINE_WIDTH_ERR_NO_PART, "No part to migrate line widths of");
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, LINE_WIDTH_ERR_NO_PART, "Tag %u is no part", part);
  const OM::Object* storage = PART_ask_storage_object(part);
  if (storage == nullptr) {
    ERROR_raise(__FILE__, __LINE__, LINE_WIDTH_ERR_NO_PART, "No root objects available in part (tag: %u)", part);
  }
  std::vector<OM::Object*> roots;
  if (!PART_ask_root_objects(storage, &roots)) {
    if (MACH__checking_level >= 1) {
      ERROR_note(__FILE__, __LINE__,
                 "Part (tag: %u) has no root objects. No objects were traversed for line width migration.", part);
    }
    // A part without root objects counts as success, so MigrateLegacyLineWidths still goes on to
    // mark it as converted.
    return 0;
  }
  // The migrating walk enters only objects whose flag is clear, so flags left over from an earlier
  // traversal would hide objects from it.
  if (!OM_validate_traversal()) OM_recover_from_traversal_fail();

  std::unique_ptr<Error::Exception> held;
  try {
    // The flags stay set from one root to the next, so an object handled under one root is not
    // entered again under another.
    for (OM::Object* root : roots) {
      TraversalData data{root, &converter};
      OM_traverse_within_file(root, OM_can_traverse_if_flag_clear, VisitObject, &data);
    }
  } catch (const std::exception&) {
    held = HeldError(__LINE__);
  }
  // Every flag the visit set is cleared again, also after a failed visit.
  try {
    for (OM::Object* root : roots) OM_traverse_within_file(root, OM_can_traverse_if_flag_set, ClearObject, nullptr);
  } catch (Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    OM_recover_from_traversal_fail();
    // An error of the clearing walk leaves here in place of one held from the first walk.
    throw;
  } catch (const std::exception&) {
    // Whatever stopped the pass, the traversal flags must not stay set for the next traversal.
    OM_recover_from_traversal_fail();
    throw;
  }
  if (held) held->Rethrow();
  return 0;
}

// ---- Object interfaces --------------------------------------------------------------------------
ILineWidthContainer::ILineWidthContainer() = default;
ILineWidthContainer::~ILineWidthContainer() = default;
void ILineWidthContainer::MigrateLineWidth(ILineWidthConverter& /*converter*/) {}

IGraphicsContainer::IGraphicsContainer() = default;
IGraphicsContainer::~IGraphicsContainer() = default;

namespace {
// Serves the base versions of the two methods below. Because it never returns, IsPartialBlank
// needs no return value.
[[noreturn]] void RaiseAbstract(const IGraphicsContainer* container, const char* operation) {
  const OM::Object* base = container->GetBaseOMObject();
  const char* class_name = base != nullptr ? OM_ask_class_name(base->askClassId()) : nullptr;
  ERROR_raise(__FILE__, __LINE__, LINE_WIDTH_ERR_ABSTRACT_METHOD,
              "Attempt to invoke abstract method IGraphicsContainer::%s on &%p of class %s", operation,
              static_cast<const void*>(container), class_name != nullptr ? class_name : "");
}
}  // namespace

bool IGraphicsContainer::IsPartialBlank() const { RaiseAbstract(this, "IsPartialBlank"); }
void IGraphicsContainer::UnBlankAll() { RaiseAbstract(this, "UnBlankAll"); }

// ---- Migration ----------------------------------------------------------------------------------
void LINE_WIDTH__reset_migrators_for_tests() { Migrators() = StartUpMigrators(); }

// The set holds equal entries once, so repeating a registration changes nothing. The pointer is
// kept, so the migrator must stay alive for later migrations.
void LineWidthTable::RegisterLegacyLineWidthMigrator(ILineWidthMigrator* migrator, void* client_data) {
  if (migrator == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "lineWidthMigrator != NULL");
    return;
  }
  Migrators().insert(LineWidthMigratorData{migrator, client_data});
}

// Runs the registered migrators and returns 0 on success. On failure the error's code is returned,
// or the error is raised again if it is marked for that. display_changed ends up true only when
// legacy widths were converted and nothing failed.
int LineWidthTable::MigrateLegacyLineWidths(tag_t part, bool& display_changed) {
  display_changed = false;
  if (part == NULL_TAG) {
    ERROR_report_assertion(__FILE__, __LINE__, "partEid != NULL_TAG");
    return 0;
  }
  ISession_Interface* session = nullptr;
  UString mark_name;
  int mark = 0;
  bool mark_set = false;
  int result = 0;
  std::unique_ptr<Error::Exception> held;
  try {
    session = Automation::UnjournalledInterface<ISession_Interface>("QVOpen.Session");
    mark_name = LINE_WIDTH_localize("LineWidthMigrationUndoMarkName");
    const int status = session->SetUndoMark(UNDO_QK_visible, mark_name.utf8_str(), &mark);
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "%s", ERROR_ask_fail_message(status).c_str());
    // From here on a failure undoes to the mark; before this point there is no mark to undo to or
    // to delete.
    mark_set = true;
    if (MACH__checking_level >= 1 && PART_partially_loaded(part)) {
      ERROR_note(__FILE__, __LINE__,
                 "Legacy line width migration being done on a partially loaded part (%s). Line widths of currently "
                 "loaded objects will be migrated.",
                 PART_ask_name(part));
    }
    LineWidthConverter converter(part);
    // A migrator may register others while it runs: walk the set as it was when the migration
    // began, so that a registration cannot invalidate the walk.
    const MigratorSet migrators = Migrators();
    for (const LineWidthMigratorData& entry : migrators) {
      if (entry.m_lineWidthMigrator == nullptr) {
        ERROR_report_assertion(__FILE__, __LINE__, "curIter->m_lineWidthMigrator != NULL");
        continue;
      }
      const int code = entry.m_lineWidthMigrator->MigrateLineWidths(converter, entry.m_clientData);
      if (code != 0) {
        // Raising turns the code into an exception, so a migrator that returns an error and one
        // that throws take the same way through the undo.
        ERROR_raise(__FILE__, __LINE__, code, "Line width migrator (%s) returned error (%d - %s).",
                    entry.m_lineWidthMigrator->GetMigratorName().c_str(), code, ERROR_decode(code).c_str());
      }
    }
    // Reached only when no migrator has failed; after an earlier failure the part is not marked as
    // converted.
    const std::optional<RM_part> record = PART_ask_rm_part_of_part(part);
    if (record) {
      record->SetLegacyLineWidthsConverted(true);
    } else {
      ERROR_report_assertion(__FILE__, __LINE__, "rmPart != NULL");
    }
    display_changed = converter.HasConvertedLegacyWidths();
    if (display_changed) DSS_REGEN_regenerate_display(5, nullptr);
  } catch (const std::exception&) {
    held = HeldError(__LINE__);
  }
  if (held) {
    // The part goes back to how it was before the migration; only what the host marks as passed
    // on leaves here as an error.
    if (mark_set) session->UndoToMark(mark, mark_name.utf8_str());
    // Taken back because the regeneration may have raised after it was set.
    display_changed = false;
    result = held->askCode();
    // An error not marked for passing on ends here: it is reported and dropped, and only its code
    // reaches the caller.
    if (!held->ShouldRethrow()) {
      held->Report();
      held.reset();
    }
  }
  // Comes after the undo, which still needs the mark, and before the error is raised again, which
  // would skip the deletion.
  if (mark_set) session->DeleteUndoMark(mark, mark_name.utf8_str());
  if (held) held->Rethrow();
  return result;
}

}  // namespace Kora::Part
