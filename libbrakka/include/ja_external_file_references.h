// The automation classes of external file references: "QVOpen.ExternalFileReferenceManager" (the
// references of a part), "QVOpen.ExternalFileReference" (one reference, held by a script as a
// transient handle), "QVOpen.ExternalFileReferenceAdapter" (which reference an object uses) and
// the interface "QVOpen.IExternalFileReferencer" of objects that own adapters. Texts handed out
// are new SM texts in UTF-8 the caller frees; arrays are new SM arrays the caller frees.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/external_file_references.h>
#include <kora/jam.h>

namespace Kora::JAM {

inline constexpr const char* kExternalFileReferenceManagerClass = "QVOpen.ExternalFileReferenceManager";
inline constexpr const char* kExternalFileReferenceClass = "QVOpen.ExternalFileReference";
inline constexpr const char* kExternalFileReferenceAdapterClass = "QVOpen.ExternalFileReferenceAdapter";
inline constexpr const char* kIExternalFileReferencerClass = "QVOpen.IExternalFileReferencer";
constexpr unsigned int kExternalFileReferenceManagerInterfaceCode = 0x497C22F9;
constexpr unsigned int kExternalFileReferenceInterfaceCode = 0xD91A7BFE;
constexpr unsigned int kExternalFileReferenceAdapterInterfaceCode = 0x4F9E58B4;
constexpr unsigned int kIExternalFileReferencerInterfaceCode = 0xCE89624B;

}  // namespace Kora::JAM

// "QVOpen.ExternalFileReference.Status" and "QVOpen.ExternalFileReferenceAdapter.Type".
enum JA_EXTERNAL_FILE_REFERENCE_Status : int {
  JA_EXTERNAL_FILE_REFERENCE_StatusOk = 0,
  JA_EXTERNAL_FILE_REFERENCE_StatusFileMoved = 1,
  JA_EXTERNAL_FILE_REFERENCE_StatusFileOutOfDate = 2,
  JA_EXTERNAL_FILE_REFERENCE_StatusFileNotFound = 3,
  JA_EXTERNAL_FILE_REFERENCE_StatusInvalid = 4
};
enum JA_EXTERNAL_FILE_REFERENCE_ADAPTER_Type : int {
  JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative = 0,
  JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypePart = 1,
  JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeKvanFile = 2,
  JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeDatabaseObject = 3
};

// What a script holds for a reference: a cell naming the host reference. The library hands out
// and disposes of these cells only; a cell it does not know (disposed of, or never handed out) is
// never read.
struct JA_ExternalFileReferenceHandle {
  Kora::OM::ExternalFileReference* reference;
};
using JA_EFR = JA_ExternalFileReferenceHandle;
using JA_EFR_Status = JA_EXTERNAL_FILE_REFERENCE_Status;
using JA_EFR_Type = JA_EXTERNAL_FILE_REFERENCE_ADAPTER_Type;

// (P, operation, parameters, arguments) in interface order.
#define JA_EXTERNAL_FILE_REFERENCE_MANAGER_OPERATIONS(X, P) \
  X(P, GetExternalFileReferences, (tag_t part, int* count, JA_EFR*** references), (part, count, references))

// Dispose and the disposer come first; they are written out in the interface itself.
#define JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(X, P)                                                           \
  X(P, GetExternalFileSpec, (JA_EFR * handle, char** spec), (handle, spec))                                   \
  X(P, GetExternalFileName, (JA_EFR * handle, char** name), (handle, name))                                   \
  X(P, GetReferencingApplicationObjects, (JA_EFR * handle, int* count, tag_t** objects), (handle, count, objects)) \
  X(P, GetTimeStampWithStatus, (JA_EFR * handle, char** time_stamp, JA_EFR_Status* status),                   \
    (handle, time_stamp, status))

#define JA_EXTERNAL_FILE_REFERENCE_ADAPTER_OPERATIONS(X, P)                                                  \
  X(P, EstablishReference, (tag_t adapter, JA_EFR_Type type, const char* spec), (adapter, type, spec))       \
  X(P, GetFileSpec, (tag_t adapter, char** spec), (adapter, spec))                                           \
  X(P, SetExternalFileDefinitionKey, (tag_t adapter, const char* key), (adapter, key))                       \
  X(P, SetCandidateForSave, (tag_t adapter, bool save), (adapter, save))                                     \
  X(P, SetAssociatedFileReference, (tag_t adapter), (adapter))

#define JA_IEXTERNAL_FILE_REFERENCER_OPERATIONS(X, P)                                                        \
  X(P, GetExternalFileReferenceAdapter, (tag_t referencer, int id, tag_t* adapter), (referencer, id, adapter)) \
  X(P, SetExternalFileReferenceAdapter, (tag_t referencer, int id, tag_t adapter), (referencer, id, adapter))  \
  X(P, GetExternalFileDefinitionKey, (tag_t referencer, tag_t adapter, char** key), (referencer, adapter, key)) \
  X(P, EstablishReference, (tag_t referencer, int id, JA_EFR_Type type, const char* spec, tag_t* adapter),    \
    (referencer, id, type, spec, adapter))

namespace Kora::JAM {

class ExternalFileReferenceManager_Interface : public IJAInterface {
 public:
  JA_EXTERNAL_FILE_REFERENCE_MANAGER_OPERATIONS(JA_OP_PURE, EXTERNAL_FILE_REFERENCE_MANAGER)
};

class ExternalFileReference_Interface : public IJAInterface {
 public:
  virtual int Dispose(JA_EFR* handle) = 0;
  // The function that disposes of a reference handle.
  virtual int (*Disposer())(JA_EFR*) = 0;
  JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(JA_OP_PURE, EXTERNAL_FILE_REFERENCE)
};

class ExternalFileReferenceAdapter_Interface : public IJAInterface {
 public:
  JA_EXTERNAL_FILE_REFERENCE_ADAPTER_OPERATIONS(JA_OP_PURE, EXTERNAL_FILE_REFERENCE_ADAPTER)
};

class IExternalFileReferencer_Interface : public IJAInterface {
 public:
  JA_IEXTERNAL_FILE_REFERENCER_OPERATIONS(JA_OP_PURE, IEXTERNAL_FILE_REFERENCER)
};

}  // namespace Kora::JAM

// Implementation functions. The manager: 0, or JA_ERR_MISSING_OBJECT for no part,
// JA_ERR_NULL_COUNT_OUTPUT and JA_ERR_NULL_ARRAY_OUTPUT for missing outputs. A reference: JA_ERR_MISSING_OBJECT
// for a null handle, JA_ERR_STALE_REFERENCE for one disposed of or whose reference is gone. The
// adapter and the referencer raise JA_ERR_WRONG_KIND for an object that is none (an adapter tag
// other than 0 included). After the object, a null output is refused: JA_ERR_NULL_POINTER, or
// JA_ERR_NULL_COUNT_OUTPUT and JA_ERR_NULL_ARRAY_OUTPUT for an array.
JA_EXTERNAL_FILE_REFERENCE_MANAGER_OPERATIONS(JA_OP_JAX_DECLARATION, EXTERNAL_FILE_REFERENCE_MANAGER)
BRAKKA_EXPORT int JAX_EXTERNAL_FILE_REFERENCE_Dispose(JA_EFR* handle);
JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(JA_OP_JAX_DECLARATION, EXTERNAL_FILE_REFERENCE)
JA_EXTERNAL_FILE_REFERENCE_ADAPTER_OPERATIONS(JA_OP_JAX_DECLARATION, EXTERNAL_FILE_REFERENCE_ADAPTER)
JA_IEXTERNAL_FILE_REFERENCER_OPERATIONS(JA_OP_JAX_DECLARATION, IEXTERNAL_FILE_REFERENCER)

// Entry points.
JA_EXTERNAL_FILE_REFERENCE_MANAGER_OPERATIONS(JA_OP_ENTRY_DECLARATION, EXTERNAL_FILE_REFERENCE_MANAGER)
extern "C" BRAKKA_EXPORT int XJA_EXTERNAL_FILE_REFERENCE_dispose(JA_EFR* handle);
JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(JA_OP_ENTRY_DECLARATION, EXTERNAL_FILE_REFERENCE)
JA_EXTERNAL_FILE_REFERENCE_ADAPTER_OPERATIONS(JA_OP_ENTRY_DECLARATION, EXTERNAL_FILE_REFERENCE_ADAPTER)
JA_IEXTERNAL_FILE_REFERENCER_OPERATIONS(JA_OP_ENTRY_DECLARATION, IEXTERNAL_FILE_REFERENCER)
