// The host's part-geometry-copy builder: a builder holding a list of selected objects of a part,
// one row (a select builder) per object, each with a name, a description, a status and the other
// values the dialog shows; the expression-selection builder it holds; and its factory. Rows are
// kept in a selection list of the copy builder, so a row deleted by the dialog leaves it.
#pragma once

#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/select_object_list.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

// The row types of the copy builder (JA_PART_GEOMETRY_COPY_BUILDER_Type, codes 0 to 13).
using JA_PART_GEOMETRY_COPY_BUILDER_Type = int;

namespace Kora::ModlUtilsJA {

// The expressions the copy builder offers (client expressions) and those it has selected.
class SelectExpressionBuilder : public JAX_BASE_BUILDER {
 public:
  using JAX_BASE_BUILDER::JAX_BASE_BUILDER;
  std::vector<tag_t> GetClientExpressions() const;
  void SetClientExpressions(const std::vector<tag_t>& expressions);
  std::vector<tag_t> GetSelectedExpressions() const;
  void SetSelectedExpressions(const std::vector<tag_t>& expressions);

  OM::TagVla m_clientExpressions;
  OM::TagVla m_selectedExpressions;
  static OM::AttributeId m_clientExpressionsAttId, m_selectedExpressionsAttId;
};

// One row. The selected object is what the row copies: the object itself, or a collector or
// section standing for it. Every setter logs the row for undo.
class PartGeometryCopySelectBuilder : public JAX_BASE_BUILDER {
 public:
  using JAX_BASE_BUILDER::JAX_BASE_BUILDER;
  // A new selected object; the type text becomes the user class name of the object it stands for
  // (the empty text for none), as the dialog shows it.
  void SetSelectedObject(tag_t object);
  void SetName(const UString& name);
  void SetDescription(const UString& description);
  void SetReverseDirection(bool reverse);
  void SetUsageIndex(int index);
  int GetUsageIndex() const { return m_usageIndex; }
  void SetExpressions(const std::vector<tag_t>& expressions);

  int32_t m_type = 0;
  tag_t m_selectedObject = NULL_TAG;
  tag_t m_extractFeature = NULL_TAG;
  tag_t m_clientObject = NULL_TAG;
  int32_t m_usageIndex = 0;
  int32_t m_internalType = 0;
  char* m_name = nullptr;
  char* m_usageText = nullptr;
  char* m_typeText = nullptr;
  char* m_statusText = nullptr;
  char* m_referencedText = nullptr;
  char* m_description = nullptr;
  bool m_nameGiven = false;
  bool m_notRemoved = true;
  bool m_reverseDirection = false;
  OM::TagVla m_expressions;
  static OM::AttributeId m_typeAttId, m_selectedObjectAttId, m_extractFeatureAttId, m_clientObjectAttId,
      m_usageIndexAttId, m_internalTypeAttId, m_nameAttId, m_usageTextAttId, m_typeTextAttId, m_statusTextAttId,
      m_referencedTextAttId, m_descriptionAttId, m_nameGivenAttId, m_notRemovedAttId, m_reverseDirectionAttId,
      m_expressionsAttId;
};

class PartGeometryCopyBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part);
  char* ask_journal_class_name() override;
  // Deletes the rows with the builder.
  void cascade_destroy() override;

  int AskContext() const { return m_context; }
  void SetContext(int context);
  std::vector<int> AskEnabledObjectTypes() const;
  void SetEnabledObjectTypes(const std::vector<int>& types);
  // The two option flags (index 0 or 1).
  bool AskOptionFlag(int index) const;
  void SetOptionFlag(int index, bool value);
  SelectExpressionBuilder* GetSelectExpressionBuilder() const;
  // The rows, in order.
  SELECT_OBJECT_list* GetObjectList() const;

  // One row per entry of the fifteen parallel lists (all of the automation types' length); the
  // new select builders, in row order, go to `rows`.
  void PopulateSelectedObjects(const std::vector<int>& types, const std::vector<tag_t>& objects,
                               const std::vector<tag_t>& extract_features, const std::vector<tag_t>& clients,
                               const std::vector<int>& usage_indexes, const std::vector<int>& internal_types,
                               const std::vector<UString>& names, const std::vector<UString>& usage_texts,
                               const std::vector<UString>& type_texts, const std::vector<UString>& status_texts,
                               const std::vector<UString>& referenced_texts,
                               const std::vector<UString>& descriptions, const std::vector<bool>& name_given,
                               const std::vector<bool>& not_removed, const std::vector<bool>& reverse_directions,
                               std::vector<tag_t>* rows);
  // A new row for an object the user selected (no client object), appended to the rows.
  PartGeometryCopySelectBuilder* AddSelectedObject(tag_t object);
  // Deletes the row (it leaves the rows).
  void RemoveSelectedObject(tag_t row);

  // What a row holds (the empty text, NULL_TAG, false or none for a tag that is no row).
  UString AskTypeOfSelectedObject(tag_t row) const;
  UString AskNameOfSelectedObject(tag_t row) const;
  UString AskDescriptionOfSelectedObject(tag_t row) const;
  UString AskStatusOfSelectedObject(tag_t row) const;
  bool AskReverseDirectionOfSelectedObject(tag_t row) const;
  std::vector<tag_t> AskExpressionsOfSelectedObject(tag_t row) const;
  tag_t AskClientObject(tag_t row) const;
  tag_t AskSelectedObject(tag_t row) const;
  // The object a row's selected object stands for: the first object a collector collects, the
  // input of a section's first rule, or the selected object itself.
  tag_t GetParentQVObjectFromSmartContainer(tag_t row) const;

  int32_t m_context = 0;
  OM::IntVla m_enabledTypes;
  bool m_optionFlag0 = false;
  bool m_optionFlag1 = false;
  OM::Object* m_expressionBuilder = nullptr;
  OM::Object* m_objectList = nullptr;
  static OM::AttributeId m_contextAttId, m_enabledTypesAttId, m_optionFlag0AttId, m_optionFlag1AttId,
      m_expressionBuilderAttId, m_objectListAttId;

 private:
  PartGeometryCopySelectBuilder* NewRow();
};

extern OM::ClassIdentifier SelectExpressionBuilderClassId;
extern OM::ClassIdentifier PartGeometryCopySelectBuilderClassId;
extern OM::ClassIdentifier PartGeometryCopyBuilderClassId;

// The row of a tag (null for a tag that names none).
PartGeometryCopySelectBuilder* AskSelectBuilder(tag_t row);

struct PartGeometryCopyBuilderFactory {
  // A copy builder of the part with its expression-selection builder and an empty row list.
  static PartGeometryCopyBuilder* Create(PART_part* part);
};

}  // namespace Kora::ModlUtilsJA
