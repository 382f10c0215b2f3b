// Description depositories (a part's, the catalogue's, data management's), operations on their
// descriptions, the template catalogue's XML file, and local-to-UTC conversion of dates.
#include <kora/attr.h>
#include <kora/attr_catalog.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <ctime>
#include <map>
#include <string>

namespace Kora::Attr {
namespace {

// Puts template descriptions behind one depository interface, whether a part or memory holds them,
// and builds the template operations, the catalogue and its XML file on it. The in-memory stores
// and the free functions match titles without regard to case. Loops run over the copy that List()
// returns, so Catalog::Update may write to the depository it is reading. An import fills the
// catalogue's store, from which Update overwrites a part's templates of the same titles.
// LocalToUTC stands apart and uses none of this state.
class PartDepository : public IDescriptionDepository {
 public:
  explicit PartDepository(tag_t part) : part_(part) {}
  tag_t GetUnitsContext() const override { return part_; }
  std::vector<TemplateDescription> List() const override { return ListTemplateDescriptions(part_); }
  void Put(const TemplateDescription& description) override { SetTemplateDescription(part_, description); }
  bool Remove(const UString& title) override { return RemoveTemplateDescription(part_, title); }
  bool IsUsed(const UString& title) const override {
    // AnyType lets the title alone decide, so an attribute of another type under the same title
    // still counts as use.
    const Desc any(title, AnyType);
    for (OM::Object* o : OM_ask_objects_of_part(part_)) {
      if (GetUserAttribute(o->askTag(), any, nullptr)) return true;
    }
    return GetUserAttribute(part_, any, nullptr);
  }

 private:
  tag_t part_;
};

// A depository held in memory: the catalogue's and data management's.
class MemoryDepository : public IDescriptionDepository {
 public:
  // A store in memory belongs to no part, so units follow the work part at the moment of the call,
  // and the answer can change between calls.
  tag_t GetUnitsContext() const override { return CONTEXT_ask_work_part(); }
  std::vector<TemplateDescription> List() const override { return descriptions_; }
  void Put(const TemplateDescription& description) override {
    for (TemplateDescription& d : descriptions_) {
      if (d.title.equal_i(description.title)) {
        // Assigning in place keeps the entry's position but takes the new spelling: with "Mass"
        // stored, putting "MASS" leaves one entry, now titled "MASS".
        d = description;
        return;
      }
    }
    descriptions_.push_back(description);
  }
  bool Remove(const UString& title) override {
    for (auto it = descriptions_.begin(); it != descriptions_.end(); ++it) {
      if (it->title.equal_i(title)) {
        // The erase invalidates the iterator, so the loop must not go on after it.
        descriptions_.erase(it);
        return true;
      }
    }
    return false;
  }
  // Templates of a catalogue are attached to no object.
  bool IsUsed(const UString&) const override { return false; }
  // Takes the list as it stands, without the title matching that Put does.
  void Replace(std::vector<TemplateDescription> descriptions) { descriptions_ = std::move(descriptions); }

 private:
  std::vector<TemplateDescription> descriptions_;
};

// Built on first use and never deleted, so references handed out stay valid even while other
// statics are destroyed at exit.
MemoryDepository& CatalogStore() {
  static MemoryDepository* store = new MemoryDepository();
  return *store;
}

// A std::map does not move its elements when others are inserted, so pointers from
// GetPdmAttributeDescriptionDepository survive the adding of further type keys.
std::map<std::string, MemoryDepository>& PdmStores() {
  static auto* stores = new std::map<std::string, MemoryDepository>();
  return *stores;
}

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string Property(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, X(name));
  // A missing attribute and an empty one both come back as an empty string. The text is copied
  // before libxml's buffer is freed.
  std::string out = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return out;
}

}  // namespace

std::unique_ptr<IDescriptionDepository> GetPartDescriptionDepository(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  }
  return std::make_unique<PartDepository>(part);
}

IDescriptionDepository* GetPdmAttributeDescriptionDepository(const UString& type_key, bool create) {
  auto& stores = PdmStores();
  auto it = stores.find(type_key.str());
  if (it != stores.end()) return &it->second;
  if (!create) return nullptr;
  // operator[] inserts an empty store under the new key.
  return &stores[type_key.str()];
}

UString GetPartDescriptionDepositoryNamePrefix() { return UString("Part"); }

bool GetDesc(const IDescriptionDepository& depository, const UString& title, int type, TemplateDescription* found) {
  for (const TemplateDescription& d : depository.List()) {
    if (!d.title.equal_i(title)) continue;
    // The first entry with this title settles the answer: a different type ends the search, and
    // *found stays untouched.
    if (type != AnyType && d.type != type) return false;
    if (found != nullptr) *found = d;
    return true;
  }
  return false;
}

std::vector<TemplateDescription> FindDescriptions(const IDescriptionDepository& depository, const UString& title,
                                                  bool include_hidden, bool only_pdm_based) {
  std::vector<TemplateDescription> out;
  for (const TemplateDescription& d : depository.List()) {
    if (!d.title.equal_i(title)) continue;
    if (d.details.hidden && !include_hidden) continue;
    if (only_pdm_based && !d.pdm_based) continue;
    out.push_back(d);
  }
  return out;
}

void CreateDescription(const TemplateDescription& description, IDescriptionDepository& depository) {
  depository.Put(description);
}

void EditDescription(IDescriptionDepository& depository, const TemplateDescription& found,
                     const TemplateDescription& replacement) {
  // Put goes by title, so after a rename the old entry would remain unless removed first. A change
  // of case alone, "mass" to "Mass", needs no removal.
  if (!found.title.equal_i(replacement.title)) depository.Remove(found.title);
  depository.Put(replacement);
}

bool RemoveDescription(IDescriptionDepository& depository, const TemplateDescription& description) {
  return depository.Remove(description.title);
}

bool IsDescriptionUsed(const IDescriptionDepository& depository, const TemplateDescription& description) {
  return depository.IsUsed(description.title);
}

void GetTitlesFromAlias(const IDescriptionDepository& depository, const UString& alias, std::vector<UString>* titles,
                        std::vector<UString>* pdm_titles) {
  // Without this test an empty alias would match every template that has none.
  if (alias.empty()) return;
  for (const TemplateDescription& d : depository.List()) {
    if (!d.alias.equal_i(alias)) continue;
    // Results are appended to what the lists already hold. Either list may be null.
    if (titles != nullptr) titles->push_back(d.title);
    if (pdm_titles != nullptr && d.pdm_based) pdm_titles->push_back(d.title);
  }
}

IDescriptionDepository& Catalog::GetAttributeDescriptionDepository() { return CatalogStore(); }

void Catalog::Clear() { CatalogStore().Replace({}); }

int Catalog::ImportFromFile(const UString& path) {
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return ATTR_ERR_CATALOG_READ;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> held(doc, xmlFreeDoc);
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (root == nullptr || xmlStrcmp(root->name, X("AttributeCatalog")) != 0) return ATTR_ERR_CATALOG_READ;
  // Templates gather here and reach the store after the last one is read, so a bad entry fails the
  // import with the earlier catalogue unchanged.
  std::vector<TemplateDescription> read;
  for (xmlNodePtr node = root->children; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, X("Template")) != 0) continue;
    TemplateDescription d;
    d.title = UString(Property(node, "title"));
    d.type = std::atoi(Property(node, "type").c_str());
    if (d.title.empty() || d.type < Null || d.type > Date) return ATTR_ERR_CATALOG_READ;
    d.category = UString(Property(node, "category"));
    d.alias = UString(Property(node, "alias"));
    const std::string unit = Property(node, "unit");
    if (!unit.empty()) d.unit = Part::Unit::GetTypeWithName(NULL_TAG, UString(unit));
    d.array = Property(node, "array") == "1";
    d.pdm_based = Property(node, "pdm") == "1";
    xmlChar* content = xmlNodeGetContent(node);
    // Decoding depends on the type, which therefore has to be read and range-checked first.
    d.details = DecodeTemplateDetails(d.type, reinterpret_cast<const char*>(content));
    xmlFree(content);
    read.push_back(d);
  }
  CatalogStore().Replace(std::move(read));
  return 0;
}

int Catalog::ExportToFile(const UString& path) {
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(X("1.0")), xmlFreeDoc);
  xmlNodePtr root = xmlNewDocNode(doc.get(), nullptr, X("AttributeCatalog"), nullptr);
  xmlDocSetRootElement(doc.get(), root);
  for (const TemplateDescription& d : CatalogStore().List()) {
    xmlNodePtr node = xmlNewChild(root, nullptr, X("Template"), nullptr);
    xmlNodeAddContent(node, X(EncodeTemplateDetails(d.type, d.details).c_str()));
    // libxml copies the values, so the temporary strings need to live no longer than each call.
    xmlNewProp(node, X("title"), X(d.title.c_str()));
    xmlNewProp(node, X("type"), X(std::to_string(d.type).c_str()));
    xmlNewProp(node, X("category"), X(d.category.c_str()));
    xmlNewProp(node, X("alias"), X(d.alias.c_str()));
    // A template without a unit gets an empty value, which ImportFromFile skips, leaving the unit
    // unset.
    xmlNewProp(node, X("unit"), X(d.unit.IsValid() ? Part::Unit::GetName(d.unit).c_str() : ""));
    xmlNewProp(node, X("array"), X(d.array ? "1" : "0"));
    xmlNewProp(node, X("pdm"), X(d.pdm_based ? "1" : "0"));
  }
  return xmlSaveFormatFileEnc(path.c_str(), doc.get(), "UTF-8", 1) < 0 ? ATTR_ERR_CATALOG_WRITE : 0;
}

int Catalog::Update(IDescriptionDepository& part_depository, int* replaced) {
  if (replaced != nullptr) *replaced = 0;
  for (const TemplateDescription& mine : part_depository.List()) {
    TemplateDescription theirs;
    if (!GetDesc(CatalogStore(), mine.title, AnyType, &theirs)) continue;
    try {
      EditDescription(part_depository, mine, theirs);
    } catch (const Error::Exception& e) {
      // Earlier replacements stay in place: if the third one raises, *replaced is 2 and the part
      // keeps both.
      return e.askCode();
    }
    if (replaced != nullptr) ++*replaced;
  }
  return 0;
}

}  // namespace Kora::Attr

namespace Kora::System::Time {

// Goes through the system's time zone by way of time_t, so any field may change, the year
// included. At two hours ahead of UTC, 00:30 on 1 January 2024 becomes 22:30 on 31 December 2023.
// Months count from 0, as in std::tm, so that is month 0 turning into month 11.
date_s LocalToUTC(const date_s& local) {
  if (DATE_is_null_date(local)) return local;
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // A negative value makes mktime work out for itself whether summer time applied on that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  std::tm utc{};
  gmtime_r(&t, &utc);
  date_s out;
  out.year = utc.tm_year + 1900;
  out.month = utc.tm_mon;
  out.day = utc.tm_mday;
  out.hour = utc.tm_hour;
  out.minute = utc.tm_min;
  out.second = utc.tm_sec;
  return out;
}

}  // namespace Kora::System::Time
