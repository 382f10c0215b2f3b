// The property owners of "QVOpen.AttributePropertiesBaseBuilder" (sixteen properties, read
// through the unjournalled interface and, but for the three objects, written through the
// journalled one) and of "QVOpen.AttributePropertiesBuilder", which has none of its own.
#include <ja_attribute_properties_builder.h>
#include <ja_property_owner.h>

#include "attribute_data_types.h"

namespace Kora::JAM {

// Describes to automation how the attribute builder's properties are read and written. The base
// owner passes TableOwner a table of rows, most of them pairing a property name with the
// interface's getter and setter, while the expression gets a hand-made row because its tag has to
// be turned into an object. The derived builder's owner carries no table and names the base class
// as its target. The enumeration tables are function-local statics, built at first use, so they
// are ready whenever an owner asks.
const Kora::Automation::EnumTable& AttributeDataTypes() {
  // Names and values pair by position, from Null as 0 to Date as 5; a change to one list needs the
  // same change in the other.
  static const Kora::Automation::EnumTable table =
      Kora::Automation::EnumTable::Make("Null,Boolean,Integer,Number,String,Date", {0, 1, 2, 3, 4, 5});
  return table;
}

namespace {

using Kora::Automation::EnumTable;
using I = AttributePropertiesBaseBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_AttributePropertiesBuilder>;

const EnumTable& Booleans() {
  static const EnumTable table = EnumTable::Make("False,True", {0, 1});
  return table;
}

// The expression property holds a tag: read as the object of that tag.
R::Row ExpressionRow() {
  // No setter is assigned, which leaves the property read-only.
  R::Row row = R::Make("Expression", Kora::Automation::PropertyKind::Subobject, __LINE__);
  row.subobject_class = "QVOpen.Expression";
  row.get = [](I* i, JA_AttributePropertiesBuilder* o, Kora::Property::Value** out) {
    tag_t tag = NULL_TAG;
    // Without a builder the status stays 0 and the tag null, so the caller gets a Subobject that
    // holds no object.
    const int status = o != nullptr ? i->get_Expression(o, &tag) : 0;
    // Made even when the getter fails, so *out is set in either case and the status tells whether
    // to believe it.
    auto* made = new Kora::Property::Subobject;
    // A null tag is kept away from the tag lookup and becomes a null object.
    made->SetSubobject(tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr);
    made->SetClassName("QVOpen.Expression");
    *out = made;
    return status;
  };
  return row;
}

class AttributePropertiesBaseBuilderPropertyOwner : public Kora::Automation::TableOwner<I, JA_AttributePropertiesBuilder> {
 public:
  AttributePropertiesBaseBuilderPropertyOwner()
      : TableOwner(kAttributePropertiesBaseBuilderClass, "QVOpen.Builder", "AttributePropertiesBaseBuilderPropertyOwner",
                   {R::Subobject("SelectedObjects", "QVOpen.SelectQVObjectList", &I::get_SelectedObjects),
                    R::UtfText("Category", &I::get_Category, &I::set_Category),
                    R::UtfText("Title", &I::get_Title, &I::set_Title),
                    R::Enumeration("DataType", AttributeDataTypes, &I::get_DataType, &I::set_DataType),
                    R::UtfText("Units", &I::get_Units, &I::set_Units),
                    R::UtfText("StringValue", &I::get_StringValue, &I::set_StringValue),
                    R::UtfText("ValueAlias", &I::get_ValueAlias, &I::set_ValueAlias),
                    R::Integer("IntegerValue", &I::get_IntegerValue, &I::set_IntegerValue),
                    R::Double("NumberValue", &I::get_NumberValue, &I::set_NumberValue),
                    R::Enumeration("BooleanValue", Booleans, &I::get_BooleanValue, &I::set_BooleanValue),
                    R::Subobject("DateValue", "QVOpen.DateBuilder", &I::get_DateValue),
                    ExpressionRow(),
                    R::Logical("IsReferenceType", &I::get_IsReferenceType, &I::set_IsReferenceType),
                    R::Logical("LockOnSave", &I::get_LockOnSave, &I::set_LockOnSave),
                    R::Logical("IsArray", &I::get_IsArray, &I::set_IsArray),
                    R::Integer("ArrayIndex", &I::get_ArrayIndex, &I::set_ArrayIndex)}) {}
};

// Every operation goes to the owner of the superclass.
class AttributePropertiesBuilderPropertyOwner : public ForwardingPropertyOwner {
 public:
  AttributePropertiesBuilderPropertyOwner()
      : ForwardingPropertyOwner(kAttributePropertiesBuilderClass, kAttributePropertiesBaseBuilderClass) {}
};

// Both owners are constructed during static initialisation, in this order; their constructors must
// not depend on dynamically initialised globals of other source files, whose order is not defined.
AttributePropertiesBaseBuilderPropertyOwner g_base_owner;
AttributePropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
