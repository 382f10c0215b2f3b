// The automation class "QVOpen.PDM.DBEntityProxyCollection": the database entity proxies of a
// part, found by journal identifier, made through a data-management reference context, and
// enumerated in the part file's object order. The collection's object is the part's tag.
#pragma once

#include <brakka_export.h>
#include <ja_frame.h>
#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora::JAM {

inline constexpr const char* kPdmDBEntityProxyCollectionClass = "QVOpen.PDM.DBEntityProxyCollection";
constexpr unsigned int kPdmDBEntityProxyCollectionInterfaceCode = 0xDCBD2CB2;

class PDM_DBEntityProxyCollection_Interface : public IJAInterface {
 public:
  virtual int FindProxy(tag_t part, const char* journal_identifier, tag_t* found) = 0;
  virtual int CreateDbEntityProxy(tag_t part, const char* title, int index, tag_t context, tag_t attribute_owner,
                                  tag_t* proxy) = 0;
  virtual Kora::Automation::CollectionEnumerator Enumerator() = 0;
};

}  // namespace Kora::JAM

// The first proxy of the part file (in the file's object order) whose journal identifier is the
// text; 3520016 with `found` untouched when the part has none, or is no part.
BRAKKA_EXPORT int JAX_DBENTITYPROXY_COLLECTION_FindProxy(tag_t part, const char* journal_identifier, tag_t* found);
// The proxy the context makes (or made before) for the title and index on the attribute owner
// (NULL_TAG: none), or NULL_TAG when the context holds no such value. 3520016, with `proxy`
// untouched, for no context, one that cannot make proxies, or one of another part; 3520001 for an
// attribute owner tag that names no object.
BRAKKA_EXPORT int JAX_DBENTITYPROXY_COLLECTION_CreateDbEntityProxy(tag_t part, const char* title, int index,
                                                                   tag_t context, tag_t attribute_owner, tag_t* proxy);
// The enumeration of the part's proxies in the order FindProxy walks them. Cursor words: the
// number of proxies when the enumeration started and the index of the current one; 3520019 once
// the proxies changed since the last call.
BRAKKA_EXPORT int JAX_DBENTITYPROXY_COLLECTION_enumerate(tag_t part, tag_t* current, unsigned int* cursor);

extern "C" BRAKKA_EXPORT int XJA_DBENTITYPROXY_COLLECTION_find_proxy(tag_t part, const char* journal_identifier,
                                                                     tag_t* found);
extern "C" BRAKKA_EXPORT int XJA_DBENTITYPROXY_COLLECTION_create_db_entity_proxy(tag_t part, const char* title,
                                                                                 int index, tag_t context,
                                                                                 tag_t attribute_owner, tag_t* proxy);
extern "C" BRAKKA_EXPORT int XJA_DBEntityProxyCollection_enumerate(tag_t part, tag_t* current, unsigned int* cursor);
