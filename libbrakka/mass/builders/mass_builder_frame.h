// What the mass builders share: the object list and its tags, the migration guard before stored
// values are read, the rolled-up refresh after a commit, property setters of texts and plain
// members, the builders' limit and value expressions, and the class registration of a builder.
#pragma once

#include <kora/exp.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/part_unit.h>
#include <kora/select_object_list.h>
#include <kora/ustring.h>

namespace Kora::MassJA::frame {

// Makes the builder's object list (of the owning part) and stores it in the attribute.
SELECT_OBJECT_list* NewObjectList(JAX_BASE_BUILDER* builder, const OM::AttributeId& attribute);
// Adds a non-null tag through the unjournalled "QVOpen.SelectObjectList" interface.
void AddToObjectList(OM::Object* list, tag_t tag);

// The tags of an object list, in list order; the SM array is freed when this goes.
class ObjectTags {
 public:
  explicit ObjectTags(OM::Object* list);
  ~ObjectTags();
  ObjectTags(const ObjectTags&) = delete;
  ObjectTags& operator=(const ObjectTags&) = delete;
  int count() const { return count_; }
  unsigned int* tags() { return tags_; }
  tag_t first() const { return count_ > 0 ? tags_[0] : NULL_TAG; }

 private:
  int count_ = 0;
  tag_t* tags_ = nullptr;
};

// Migrates the core root part first when its value sources are out of date.
void MigrationGuard();
// After a commit that changed stored values of `count` objects.
void RolledUpRefresh(int count);

// Property setters: log the builder for undo (unless already logged in this step), then write.
void SetText(OM::Object* builder, const OM::AttributeId& attribute, const UString& text);
UString TextOf(const char* stored);
void SetLogical(OM::Object* builder, bool* member, bool value);

// Expressions of the builders: a system expression "0" of the part in the unit; the value of an
// expression in its own unit; a value written as the expression's formula (through the
// unjournalled "QVOpen.Expression" interface); deleting one the builder let go.
EXP_expression* NewExpression(tag_t part, const Part::Unit::TypeRef& unit);
double ValueOf(const OM::Object* expression);
void SetFormula(OM::Object* expression, double value);
void DeleteExpression(OM::Object* expression);

// Units of the builders' expressions: the core root part's default units.
Part::Unit::TypeRef MassUnit();
Part::Unit::TypeRef DensityUnit();
Part::Unit::TypeRef VolumeUnit();
Part::Unit::TypeRef AreaUnit();
Part::Unit::TypeRef LengthUnit();
Part::Unit::TypeRef InertiaUnit();

// The registration of a builder class on Kora::JAX_BUILDER (flags 4096, no aliases).
OM::ClassRegistration BuilderRegistration(const char* name, OM::ClassIdentifier* class_id, unsigned version,
                                          int attribute_count, const OM::AttributeDescriptor* attributes,
                                          OM::CreateCallback create, OM::SizeFunction size);

extern const char* const kListClass;
extern const char* const kExpressionClass;

}  // namespace Kora::MassJA::frame
