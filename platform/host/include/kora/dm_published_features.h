// Whether data management reports features of a part published: the query the product interfaces
// make for their own publication state, over the feature query service (kora/dm_feature_query.h).
#pragma once

#include <kora/tag.h>

// Writes whether the feature of `handle` in the part is published in any category: 0, or
// QKMGR_ERR_PART_NOT_MANAGED (published false) for a part whose file name data management does not
// manage, 645004 for no loaded part. Every call is counted (QKMGR_QJ_ask_publication_query_count).
int QKMGR_QJ_are_features_published(tag_t part, const char* handle, bool* published);
int QKMGR_QJ_ask_publication_query_count();
void QKMGR_QJ_reset_publication_query_count();

constexpr int QKMGR_ERR_PART_NOT_MANAGED = 941020;
