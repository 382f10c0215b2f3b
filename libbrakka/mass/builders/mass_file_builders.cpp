// The mass export and import builders: an object list and a mass XML file name, written by the
// export commit and read back by the import commit.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_utils.h>

#include <string>

#include "mass/builders/mass_builder_frame.h"

namespace Kora::MassJA {

using Kora::Mass::Utils;

OM::ClassIdentifier ExportBuilderClassId = 0;
// ThisClassId is a reference to the variable above, so an id stored there through the address
// given to the registrant is also what the class member shows.
OM::ClassIdentifier& ExportBuilder::ThisClassId = ExportBuilderClassId;
OM::Object* CreateExportBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<ExportBuilder>(memory, class_id, argument);
}
OM::ClassIdentifier ImportBuilderClassId = 0;
OM::ClassIdentifier& ImportBuilder::ThisClassId = ImportBuilderClassId;
OM::Object* CreateImportBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<ImportBuilder>(memory, class_id, argument);
}
OM::AttributeId ExportBuilder::m_objectsAttId, ExportBuilder::m_fileAttId;
OM::AttributeId ImportBuilder::m_objectsAttId, ImportBuilder::m_fileAttId;

namespace {

template <class B>
struct FileAttributes {
  static inline const OM::AttributeDescriptor table[] = {
      {nullptr, &B::m_objectsAttId, "m_objects", nullptr, &frame::kListClass, 0, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
       OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&B::m_objects>},
      {nullptr, &B::m_fileAttId, "m_file", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
       OM::AccessMember<&B::m_file>},
  };
};

// The literal 2 is the number of rows in FileAttributes, and the callback and size function must
// name the same class as the table. A new attribute needs a new row, a raised count and its own
// AttId definition.
OM::ClassRegistrant g_export_registrant(frame::BuilderRegistration(
    "Kora::MassJA::ExportBuilder", &ExportBuilderClassId, 0x80000002, 2, FileAttributes<ExportBuilder>::table,
    CreateExportBuilderCallback, OM::Object::SizeOfObjectFunction<ExportBuilder>));
OM::ClassRegistrant g_import_registrant(frame::BuilderRegistration(
    "Kora::MassJA::ImportBuilder", &ImportBuilderClassId, 0x80000002, 2, FileAttributes<ImportBuilder>::table,
    CreateImportBuilderCallback, OM::Object::SizeOfObjectFunction<ImportBuilder>));

}  // namespace

// Swaps a trailing ".prt" for ".xml" and otherwise appends ".xml": "a/wheel.prt" gives
// "a/wheel.xml", and "a.prt/wheel" gives "a.prt/wheel.xml". The comparison is case-sensitive, so
// "WHEEL.PRT" becomes "WHEEL.PRT.xml".
UString DefaultExportFileName(const UString& part_file) {
  // Only the leaf's own ".prt" ending is the part's extension: a folder may hold ".prt" in its
  // name, and cutting there would name a file outside the part's folder.
  std::string name = part_file.str();
  const size_t leaf = name.find_last_of("/\\");
  // With no separator the whole name is the leaf, so it starts at 0; npos must not enter the sum.
  const size_t leaf_start = leaf == std::string::npos ? 0 : leaf + 1;
  constexpr const char* kExtension = ".prt";
  // The length test comes first because size() - 4 would wrap around on a shorter name and make
  // compare throw std::out_of_range.
  if (name.size() >= leaf_start + 4 && name.compare(name.size() - 4, 4, kExtension) == 0) name.resize(name.size() - 4);
  return UString(name + ".xml");
}

// ---- Export builder --------------------------------------------------------------------------------

void ExportBuilder::InitCreate(PART_part* part, unsigned int object) {
  init_object(part);
  // The list is created even when no object was passed in, so GetObjects has a list to offer for
  // later selection.
  frame::AddToObjectList(frame::NewObjectList(this, m_objectsAttId), object);
  const tag_t root = Part::Context::GetCoreRootPartTag();
  // Without a root part there is no name to derive, and m_file stays as init_object left it until
  // SetFile is called.
  if (root == NULL_TAG) return;
  const char* file = PART_ask_filename_of_part(root);
  SetFile(DefaultExportFileName(UString(file != nullptr ? file : "")));
}

char* ExportBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Vuvorov.MassExportBuilder"); }

unsigned ExportBuilder::commit() {
  // The named wrapper supplies both the count and the tags and stays in scope until the export
  // call has returned.
  frame::ObjectTags objects(m_objects);
  Utils::ExportToXml(objects.count(), objects.tags(), GetFile());
  return 0;
}

// The member is held as a general object reference; the cast yields null when it is empty or of
// another class.
SELECT_OBJECT_list* ExportBuilder::GetObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_objects); }
UString ExportBuilder::GetFile() const { return frame::TextOf(m_file); }
void ExportBuilder::SetFile(const UString& file) { frame::SetText(this, m_fileAttId, file); }

ExportBuilder* ExportBuilderFactory::Create(PART_part* part, unsigned int tag) {
  return JAX_create_builder<ExportBuilder>(ExportBuilderClassId, part, tag);
}

// ---- Import builder --------------------------------------------------------------------------------

void ImportBuilder::InitCreate(PART_part* part, unsigned int object) {
  init_object(part);
  frame::AddToObjectList(frame::NewObjectList(this, m_objectsAttId), object);
}

char* ImportBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Vuvorov.MassImportBuilder"); }

unsigned ImportBuilder::commit() {
  frame::ObjectTags objects(m_objects);
  // The code is held back rather than raised at once, because raising here would leave before the
  // update below has run.
  const int code = Utils::ImportFromXml(objects.count(), objects.tags(), GetFile());
  // What the import changed before it failed is shown by the update all the same.
  UPDATE_do_update();
  // The decoded message goes in as an argument to "%s", so a percent sign in its text is not taken
  // for a format directive.
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s", ERROR_decode(code).c_str());
  return 0;
}

SELECT_OBJECT_list* ImportBuilder::GetObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_objects); }
UString ImportBuilder::GetFile() const { return frame::TextOf(m_file); }
void ImportBuilder::SetFile(const UString& file) { frame::SetText(this, m_fileAttId, file); }

ImportBuilder* ImportBuilderFactory::Create(PART_part* part, unsigned int tag) {
  return JAX_create_builder<ImportBuilder>(ImportBuilderClassId, part, tag);
}

}  // namespace Kora::MassJA
