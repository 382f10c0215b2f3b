// The property owner of "QVOpen.AttributeTemplatesBuilder": thirty properties by name, read
// through the unjournalled interface and, but for the two date builders, written through the
// journalled one, so that a write by name is journalled as the member call. The lists and the
// note are arrays of texts.
#include <ja_attribute_templates_builder.h>
#include <ja_property_owner.h>
#include <kora/sm.h>

#include <vector>

#include "attribute_data_types.h"

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using I = AttributeTemplatesBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_TemplatesBuilder>;

const EnumTable& Templates() {
  static const EnumTable table = EnumTable::Make("Part,Catalog", {0, 1});
  return table;
}
const EnumTable& Constraints() {
  static const EnumTable table = EnumTable::Make("None,UpperLimit,LowerLimit,UpperAndLowerLimit,List", {0, 1, 2, 3, 4});
  return table;
}
const EnumTable& DefaultBooleans() {
  static const EnumTable table = EnumTable::Make("True,False", {0, 1});
  return table;
}

// A list of texts: read into an array of UTF strings (the texts and the array freed), written
// from the texts of the array's elements.
R::Row TextList(const char* name, int (I::*get)(JA_TemplatesBuilder*, int*, char***),
                int (I::*set)(JA_TemplatesBuilder*, int, const char* const*), int line = __builtin_LINE()) {
  R::Row row = R::Make(name, Kora::Automation::PropertyKind::TextArray, line);
  row.get = [get](I* i, JA_TemplatesBuilder* o, Kora::Property::Value** out) {
    int count = 0;
    char** texts = nullptr;
    const int status = o != nullptr ? (i->*get)(o, &count, &texts) : 0;
    Kora::Property::List values(1);
    for (int k = 0; k < count; ++k) {
      auto* text = new Kora::Property::UtfString;
      text->SetValue(texts[k]);
      values.Append(text);
      SM_free(texts[k]);
    }
    SM_free(texts);
    auto* made = new Kora::Property::Array;
    made->SetValue(values);
    *out = made;
    return status;
  };
  row.set = [set](I* i, JA_TemplatesBuilder* o, const Kora::Property::Value& v) {
    const auto* array = dynamic_cast<const Kora::Property::Array*>(&v);
    if (array == nullptr) return JAM_ERR_PROPERTY_KIND;
    const Kora::Property::List& values = array->GetList();
    const int count = values.Count();
    auto** texts = static_cast<const char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
    for (int k = 0; k < count; ++k) texts[k] = values.ValueAt(k)->GetString();
    const int status = (i->*set)(o, count, texts);
    SM_free(texts);
    return status;
  };
  return row;
}

class AttributeTemplatesBuilderPropertyOwner : public Kora::Automation::TableOwner<I, JA_TemplatesBuilder> {
 public:
  AttributeTemplatesBuilderPropertyOwner()
      : TableOwner(kAttributeTemplatesBuilderClass, "QVOpen.Builder", "AttributeTemplatesBuilderPropertyOwner",
                   {R::Enumeration("Templates", Templates, &I::get_Templates, &I::set_Templates),
                    R::UtfText("Title", &I::get_Title, &I::set_Title),
                    R::Enumeration("DataType", AttributeDataTypes, &I::get_DataType, &I::set_DataType),
                    R::Enumeration("Constraint", Constraints, &I::get_Constraint, &I::set_Constraint),
                    R::Integer("MinInteger", &I::get_MinInteger, &I::set_MinInteger),
                    R::Integer("MaxInteger", &I::get_MaxInteger, &I::set_MaxInteger),
                    R::Double("MinNumber", &I::get_MinNumber, &I::set_MinNumber),
                    R::Double("MaxNumber", &I::get_MaxNumber, &I::set_MaxNumber),
                    R::UtfText("MinString", &I::get_MinString, &I::set_MinString),
                    R::UtfText("MaxString", &I::get_MaxString, &I::set_MaxString),
                    R::Subobject("DateConstraint", "QVOpen.DateBuilder", &I::get_DateConstraint),
                    TextList("IntegerList", &I::GetIntegerList, &I::SetIntegerList),
                    TextList("NumberList", &I::GetNumberList, &I::SetNumberList),
                    TextList("StringList", &I::GetStringList, &I::SetStringList),
                    R::Double("DefaultNumber", &I::get_DefaultNumber, &I::set_DefaultNumber),
                    R::UtfText("Units", &I::get_Units, &I::set_Units),
                    R::Integer("DefaultInteger", &I::get_DefaultInteger, &I::set_DefaultInteger),
                    R::Enumeration("DefaultBoolean", DefaultBooleans, &I::get_DefaultBoolean, &I::set_DefaultBoolean),
                    R::UtfText("DefaultString", &I::get_DefaultString, &I::set_DefaultString),
                    R::Subobject("DefaultDate", "QVOpen.DateBuilder", &I::get_DefaultDate),
                    R::UtfText("Category", &I::get_Category, &I::set_Category),
                    R::UtfText("ProxyAttributeForLocking", &I::get_ProxyAttributeForLocking,
                            &I::set_ProxyAttributeForLocking),
                    TextList("Note", &I::GetNote, &I::SetNote),
                    R::Logical("EnforcedConstraints", &I::get_EnforcedConstraints, &I::set_EnforcedConstraints),
                    R::Logical("Persistent", &I::get_Persistent, &I::set_Persistent),
                    R::UtfText("CatalogFilename", &I::get_CatalogFilename, &I::set_CatalogFilename),
                    R::Logical("CopyAttributeOnObjectCopy", &I::get_CopyAttributeOnObjectCopy,
                               &I::set_CopyAttributeOnObjectCopy),
                    R::UtfText("Alias", &I::get_Alias, &I::set_Alias),
                    R::Logical("AllowMultipleValues", &I::get_AllowMultipleValues, &I::set_AllowMultipleValues),
                    R::Logical("LockOnSave", &I::get_LockOnSave, &I::set_LockOnSave)}) {}
};

AttributeTemplatesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
