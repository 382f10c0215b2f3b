// JT data written when a part is saved: the visualization data of the reference sets that the
// translator configuration chooses, each written by the translator and, under data management,
// filed as a dataset of the part (or collected for a later bulk upload).
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstddef>
#include <vector>

namespace QKTOLV {

// Where a bulk upload collects one JT file: host-allocated copies of its leaf and its file name.
struct qktolv_jt_names_s {
  unsigned char reserved[72];
  char* leaf;     // 72
  char* jt_file;  // 80
};

// The caller's record of one save's translations; the translator reads the rest of it. Only the
// fields named here are read or written by the save.
struct qktolv_data_s {
  unsigned char reserved0[416];
  qktolv_jt_names_s* jt_names;  // 416
  unsigned char reserved1[32];
  bool bulk;  // 456: JT files are collected for a later bulk upload
  unsigned char reserved2[7];
  Kora::UString staging_folder;  // 464: the bulk upload's folder, empty until a save sets it
  unsigned char reserved3[532 - 464 - sizeof(Kora::UString)];
  bool up_to_date;  // 532: the dataset already holds the current JT file
  unsigned char reserved4[19];
  bool nothing_translated;  // 552: set when a save translated nothing
  unsigned char reserved5[7];
};

}  // namespace QKTOLV

// Files the JT file the translator wrote as the translation of the managed part (of the design
// element owning it, for an augmented data part) through the translation service, under the JT name
// with "$.jt" (dataset-name flag) or ".jt"; true when the commit reported no severe error.
BRAKKA_EXPORT bool LVTRANS_QK_upload_jt_file(tag_t part, bool dataset_name_flag, Kora::UString jt_name,
                                             const Kora::UString& local_jt_file);

// Writes the JT data of the part's reference sets that useRefsets chooses (the given reference set,
// or the model reference-set names given): true when at least one JT file was written. Nothing is
// done, and false answered, while saving of visualization data is off.
BRAKKA_EXPORT bool LVTRANS_QK_save_lumivue_data(tag_t part, tag_t refset,
                                                const std::vector<Kora::UString>& refset_names, const char* config_file,
                                                bool keep_existing, bool dataset, const char* jt_folder,
                                                QKTOLV::qktolv_data_s* data);
