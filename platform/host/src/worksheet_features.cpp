// Worksheet features: the parameter classes of maple-parameter and body-by-equation features and
// their operations on the embedded worksheet they name.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/part.h>
#include <kora/worksheet_features.h>

#include <string>

namespace Kora {

OM::ClassIdentifier WorksheetParmsClassId = 0;
OM::AttributeId WorksheetParms::m_worksheetAttId, WorksheetParms::m_fileBrowserAttId,
    WorksheetParms::m_worksheetLocationAttId, WorksheetParms::m_updateLoggedAttId;

namespace ModlFeature {
OM::ClassIdentifier MapleParmsClassId = 0;
OM::ClassIdentifier BodyByEquationClassId = 0;
}  // namespace ModlFeature

namespace {

const OM::AttributeDescriptor kWorksheetAttributes[] = {
    {&WorksheetParmsClassId, &WorksheetParms::m_worksheetAttId, "worksheet", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&WorksheetParms::m_worksheet>},
    {&WorksheetParmsClassId, &WorksheetParms::m_fileBrowserAttId, "file_browser", nullptr, nullptr, 2, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&WorksheetParms::m_fileBrowser>},
    {&WorksheetParmsClassId, &WorksheetParms::m_worksheetLocationAttId, "worksheet_location", nullptr, nullptr, 3,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&WorksheetParms::m_worksheetLocation>},
    {&WorksheetParmsClassId, &WorksheetParms::m_updateLoggedAttId, "update_logged", nullptr, nullptr, 4, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&WorksheetParms::m_updateLogged>},
};

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, unsigned number,
                                   unsigned attributes, OM::CreateCallback create, OM::SizeFunction size) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = number;
  r.attribute_count = attributes;
  r.attributes = attributes > 0 ? kWorksheetAttributes : nullptr;
  r.superclass = superclass;
  r.schema_module = "Kora::ModlFeature";
  r.create = create;
  r.size = size;
  return r;
}

OM::ClassRegistrant g_worksheet(Registration("Kora::WorksheetParms", &WorksheetParmsClassId, "Kora::FREC_parms", 1, 4,
                                             OM::Object::CustomConstructObjectFunction<WorksheetParms>,
                                             OM::Object::SizeOfObjectFunction<WorksheetParms>));
OM::ClassRegistrant g_maple(Registration("Kora::ModlFeature::MapleParms", &ModlFeature::MapleParmsClassId,
                                         "Kora::WorksheetParms", 2, 0,
                                         OM::Object::CustomConstructObjectFunction<ModlFeature::MapleParms>,
                                         OM::Object::SizeOfObjectFunction<ModlFeature::MapleParms>));
OM::ClassRegistrant g_body(Registration("Kora::ModlFeature::BodyByEquation", &ModlFeature::BodyByEquationClassId,
                                        "Kora::WorksheetParms", 3, 0,
                                        OM::Object::CustomConstructObjectFunction<ModlFeature::BodyByEquation>,
                                        OM::Object::SizeOfObjectFunction<ModlFeature::BodyByEquation>));

WorksheetParms* ParmsOf(tag_t feature, OM::ClassIdentifier class_id) {
  OM::Object* parms = FREC_ask_parms_of_frec(feature);
  return parms != nullptr && parms->IsOfClass(class_id) ? static_cast<WorksheetParms*>(parms) : nullptr;
}

std::string Leaf(const UString& key) {
  const std::string& k = key.str();
  const size_t slash = k.rfind('/');
  return slash == std::string::npos ? k : k.substr(slash + 1);
}

// A feature's worksheet is a store of the worksheet folder: a store of another folder with the
// same last name is a different file.
bool Uses(const WorksheetParms* p, const UString& key) {
  const UString name(p->m_worksheet);
  return !name.empty() && (UString("/mathworksheet/") + name).equal_i(key);
}

tag_t Create(OM::ClassIdentifier class_id, tag_t part, const char* name, const char* worksheet) {
  const tag_t feature = FREC_create_feature(part, name);
  OM::Object* frec = TAG_ask_pointer_of_tag(feature);
  auto* p = static_cast<WorksheetParms*>(OM_create_object(class_id));
  OM_set_owning_part(p, part);
  OM_set_object_owner(p, frec);
  OM_set_tag(p, FREC_parms::featureAttId, feature);
  OM_set_text(p, WorksheetParms::m_worksheetAttId, worksheet != nullptr ? worksheet : "");
  OM_set_text(p, WorksheetParms::m_fileBrowserAttId, "");
  return feature;
}

WorksheetParms* NeedWorksheetFeature(tag_t feature) {
  WorksheetParms* p = ParmsOf(feature, WorksheetParmsClassId);
  if (p == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a worksheet feature", feature);
  }
  return p;
}

}  // namespace

namespace ModlFeature {

#define KORA_WORKSHEET_FEATURE_OPERATIONS(name, is_fn)                                                 \
  bool name::is_fn(tag_t feature) { return ParmsOf(feature, name##ClassId) != nullptr; }               \
  UString name::GetEmbeddedWorksheetName(tag_t feature) {                                              \
    WorksheetParms* p = ParmsOf(feature, name##ClassId);                                               \
    return p != nullptr ? UString(p->m_worksheet) : UString();                                         \
  }                                                                                                    \
  void name::ReplaceEmbeddedWorksheet(tag_t feature, const UString& old_key, const UString& new_key) { \
    WorksheetParms* p = ParmsOf(feature, name##ClassId);                                               \
    if (p != nullptr && Uses(p, old_key)) {                                                            \
      OM_set_text(p, WorksheetParms::m_worksheetAttId, Leaf(new_key).c_str());                         \
    }                                                                                                  \
  }                                                                                                    \
  void name::DeleteEmbeddedWorksheet(tag_t feature) {                                                  \
    WorksheetParms* p = ParmsOf(feature, name##ClassId);                                               \
    if (p != nullptr) OM_set_text(p, WorksheetParms::m_worksheetAttId, "");                            \
  }                                                                                                    \
  void name::LogEmbeddedWorksheet(tag_t feature, const UString& key) {                                 \
    WorksheetParms* p = ParmsOf(feature, name##ClassId);                                               \
    if (p != nullptr && Uses(p, key)) OM_set_int(p, WorksheetParms::m_updateLoggedAttId, 1);           \
  }                                                                                                    \
  UString name::GetFileBrowser(const name* parms) {                                                    \
    return parms != nullptr ? UString(parms->m_fileBrowser) : UString();                               \
  }
KORA_WORKSHEET_FEATURE_OPERATIONS(MapleParms, IsMapleFeature)
KORA_WORKSHEET_FEATURE_OPERATIONS(BodyByEquation, IsBodyByEquationFeature)
#undef KORA_WORKSHEET_FEATURE_OPERATIONS

}  // namespace ModlFeature
}  // namespace Kora

tag_t MAPLE_create_feature(tag_t part, const char* name, const char* worksheet) {
  return Kora::Create(Kora::ModlFeature::MapleParmsClassId, part, name, worksheet);
}

tag_t BODY_BY_EQUATION_create_feature(tag_t part, const char* name, const char* worksheet) {
  return Kora::Create(Kora::ModlFeature::BodyByEquationClassId, part, name, worksheet);
}

void WORKSHEET_FEATURE_set_location(tag_t feature, int location, const char* file_browser) {
  Kora::WorksheetParms* p = Kora::NeedWorksheetFeature(feature);
  OM_set_int(p, Kora::WorksheetParms::m_worksheetLocationAttId, location);
  OM_set_text(p, Kora::WorksheetParms::m_fileBrowserAttId, file_browser != nullptr ? file_browser : "");
}

bool WORKSHEET_FEATURE_is_update_logged(tag_t feature) {
  const Kora::WorksheetParms* p = Kora::ParmsOf(feature, Kora::WorksheetParmsClassId);
  return p != nullptr && p->m_updateLogged != 0;
}

void WORKSHEET_FEATURE_clear_update_logged(tag_t feature) {
  Kora::WorksheetParms* p = Kora::ParmsOf(feature, Kora::WorksheetParmsClassId);
  if (p != nullptr && p->m_updateLogged != 0) OM_set_int(p, Kora::WorksheetParms::m_updateLoggedAttId, 0);
}
