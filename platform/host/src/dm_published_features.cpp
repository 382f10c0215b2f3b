// The publication query of data management over the feature query service.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/dm_published_features.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/qkmgr.h>

namespace {
int g_queries = 0;
}  // namespace

int QKMGR_QJ_are_features_published(tag_t part, const char* handle, bool* published) {
  // Counted before the checks, so a call that ends in an error code counts too.
  ++g_queries;
  *published = false;
  // The answer is already false here, so both error returns leave it defined.
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  const char* spec = PART_ask_filename_of_part(part);
  if (spec == nullptr || !QKMGR_is_managed_file_name_string(spec)) return QKMGR_ERR_PART_NOT_MANAGED;
  using namespace Kora::DataManagement::Services;
  RelationsBrowser::IFeatureQueryService* service = ServiceFactory::GetFeatureQueryService();
  // The categories product interfaces are published in.
  for (int category : {QKMGR_EFM_PRODUCT_INTERFACE, QKMGR_EFM_GEOMETRY_INTERFACE, QKMGR_EFM_EXPRESSION_INTERFACE,
                       QKMGR_EFM_CSYS_INTERFACE}) {
    // One category that answers yes settles the question. A feature in none of the four leaves
    // false with a return of 0, which differs from an error code. A null handle is asked for as an
    // empty string.
    if (service->IsFeaturePublished({}, category, spec, handle != nullptr ? handle : "")) {
      *published = true;
      break;
    }
  }
  return 0;
}

int QKMGR_QJ_ask_publication_query_count() { return g_queries; }
void QKMGR_QJ_reset_publication_query_count() { g_queries = 0; }
