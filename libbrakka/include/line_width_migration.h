// Migration of a part's legacy line widths: the converter handed to whatever holds widths, the
// migrators registered with the line width table (the built-in one walks every object of the
// part), and the object interfaces through which host objects take part.
#pragma once

#include <brakka_export.h>
#include <kora/line_widths.h>
#include <kora/om.h>
#include <kora/tag.h>
#include <line_width_table.h>

#include <string>

namespace Kora::Part {

constexpr int LINE_WIDTH_ERR_NO_CONVERSION = 630084;    // the part's conversion record cannot be read
constexpr int LINE_WIDTH_ERR_NO_PART = 641018;          // no part, or no root objects, to migrate
constexpr int LINE_WIDTH_ERR_ABSTRACT_METHOD = 580203;  // a base IGraphicsContainer operation was called

// Turns each legacy width met into the part's new width. Lives for one migration.
class BRAKKA_EXPORT LineWidthConverter : public ILineWidthConverter {
 public:
  // Reads the part's map (tag 0: the customer-default map); entries the part lacks are taken from
  // the customer-default map. A map that cannot be read raises LINE_WIDTH_ERR_NO_CONVERSION.
  explicit LineWidthConverter(tag_t part);
  ~LineWidthConverter() override;
  bool HasConvertedLegacyWidths() override { return m_convertedLegacyWidths; }
  void ConvertLineWidthAttributes(int count, const OM::AttributeId* attributes, const ILineWidthTranslator* translator,
                                  OM::Object* object) override;
  int ConvertLineWidth(int width, const ILineWidthTranslator* translator) override;
  int ConvertLineWidth(int width) override { return ConvertLineWidth(width, nullptr); }
  int ConvertViewLineWidth(int view) override;
  tag_t AskPartTag() override { return m_partTag; }

 private:
  bool m_convertedLegacyWidths = false;
  LegacyLineWidthConversion m_conversion;
  tag_t m_partTag = NULL_TAG;
};

class BRAKKA_EXPORT ILineWidthMigrator {
 public:
  virtual ~ILineWidthMigrator() = default;
  virtual std::string GetMigratorName() = 0;
  // 0 for success, else an error code that stops the migration.
  virtual int MigrateLineWidths(ILineWidthConverter& converter, void* client_data) = 0;
};

struct LineWidthMigratorData {
  ILineWidthMigrator* m_lineWidthMigrator = nullptr;
  void* m_clientData = nullptr;
  friend bool operator==(const LineWidthMigratorData&, const LineWidthMigratorData&) = default;
};

// Asks every object of the part to migrate its widths: host displayable entities through their own
// MigrateLineWidth, other objects through ILineWidthContainer.
class BRAKKA_EXPORT ObjectLineWidthMigrator : public ILineWidthMigrator {
 public:
  ~ObjectLineWidthMigrator() override;
  static ObjectLineWidthMigrator& Instance();
  std::string GetMigratorName() override { return "Part::ObjectLineWidthMigrator"; }
  int MigrateLineWidths(ILineWidthConverter& converter, void* client_data) override;

 private:
  ObjectLineWidthMigrator();
};

// What an object that holds line widths offers the object manager (asked by type).
class BRAKKA_EXPORT ILineWidthContainer : public OM::IBaseOMInterface {
 public:
  virtual void MigrateLineWidth(ILineWidthConverter& converter);

 protected:
  ILineWidthContainer();
  ~ILineWidthContainer() override;
};

// An object interface for host objects with partly blanked contents. Its base operations are not
// meant to be called: each raises LINE_WIDTH_ERR_ABSTRACT_METHOD.
class BRAKKA_EXPORT IGraphicsContainer : public OM::IBaseOMInterface {
 public:
  virtual bool IsPartialBlank() const;
  virtual void UnBlankAll();

 protected:
  IGraphicsContainer();
  ~IGraphicsContainer() override;
};

}  // namespace Kora::Part
