// A translation request for data management: the root context, the modified objects to translate,
// the output kinds wanted and whether the translation goes deep; written as XML text and read back
// from an XML file.
#pragma once

#include <brakka_export.h>
#include <kora/dm_translation.h>
#include <kora/sm.h>

#include <list>
#include <string>

class BRAKKA_EXPORT CTranslationXML {
 public:
  using Handle = Kora::Memory::SharedPtr<Kora::DataManagement::Services::Translation::IPDMTranslationObjectHandle>;
  using HandleList = std::list<Handle>;

  CTranslationXML();
  ~CTranslationXML();
  CTranslationXML(const CTranslationXML&) = delete;
  CTranslationXML& operator=(const CTranslationXML&) = delete;

  // 0, or 1 for an empty handle (nothing changes then).
  int DefineRootContext(const Handle& handle);
  int AddModifiedNode(const Handle& handle);
  void GetRootContext(Handle& handle) const;
  void GetModifiedNodes(HandleList& nodes) const;

  void EnableJTTranslation(bool on) { jt_ = on; }
  void EnablePDFTranslation(bool on) { pdf_ = on; }
  void EnableCGMTranslation(bool on) { cgm_ = on; }
  void EnableDeepTranslation(bool on) { deep_ = on; }
  bool IsJTTranslationEnabled() const { return jt_; }
  bool IsPDFTranslationEnabled() const { return pdf_; }
  bool IsCGMTranslationEnabled() const { return cgm_; }
  bool IsDeepTranslationEnabled() const { return deep_; }

  // 0 with the request's XML text; 1 when the document could not be written out.
  int Serialize(std::string& text) const;
  // 0 once the file is read; 1 for a null name or a missing file. Kinds the file does not name
  // keep their values.
  int Deserialize(const char* file_name);

 private:
  Handle root_context_;
  HandleList modified_nodes_;
  bool jt_ = false;
  bool pdf_ = false;
  bool cgm_ = false;
  bool deep_ = false;
};
