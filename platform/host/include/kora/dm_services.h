// Services of the data-management integration that worksheet features use: the objects data
// management holds (found by two identifiers), the storage-management service that finds them and
// resolves data-set keys, the file service that downloads data-set files, and the relations a
// part keeps to objects. The stand-in's data management is filled by its DM_SERVICES_* calls; the
// services are there only while they are switched on (off at load).
#pragma once

#include <kora/tag.h>
#include <kora/timer.h>
#include <kora/ustring.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kora::DataManagement {

// An object of data management: the same object is handed out as the same pointer.
class IPlmObject {
 public:
  IPlmObject(UString first, UString second) : first_(std::move(first)), second_(std::move(second)) {}
  virtual ~IPlmObject() = default;
  const UString& FirstIdentifier() const { return first_; }
  const UString& SecondIdentifier() const { return second_; }
  // When data management last changed the object's file (local calendar date; null for none).
  date_s GetLastModifiedDate() const { return modified_; }
  void SetLastModifiedDate(const date_s& modified) { modified_ = modified; }

 private:
  UString first_, second_;
  date_s modified_ = null_date;
};

// The identifier of a part in data management: its file name (a managed spec for a held file), and
// the object data management holds for it (null when it holds none).
class PartIdentifier {
 public:
  PartIdentifier() = default;
  explicit PartIdentifier(UString file_name) : file_name_(std::move(file_name)) {}
  const UString& FileName() const { return file_name_; }
  std::shared_ptr<IPlmObject> GetPartObject() const;
  bool operator==(const PartIdentifier& other) const { return file_name_ == other.file_name_; }

 private:
  UString file_name_;
};

struct PartIdentifierHasher {
  size_t operator()(const PartIdentifier& id) const { return std::hash<std::string>()(id.FileName().utf8_str()); }
};

// A relation of a part to an object of data management.
class IRelation {
 public:
  IRelation(int kind, std::shared_ptr<IPlmObject> object) : kind_(kind), object_(std::move(object)) {}
  virtual ~IRelation() = default;
  int Kind() const { return kind_; }
  const std::shared_ptr<IPlmObject>& Object() const { return object_; }

 private:
  int kind_;
  std::shared_ptr<IPlmObject> object_;
};

namespace Services {

class ICAEStorageManagementService {
 public:
  virtual ~ICAEStorageManagementService() = default;
  // The object of the identifiers (the second may be empty); null when data management has none.
  virtual std::shared_ptr<IPlmObject> GetObject(const UString& first, const UString& second) = 0;
  // Resolves data-set keys and values into data-set references (each request entry whose key and
  // value name a data set gives reference -> value); false when nothing resolves.
  virtual bool Resolve(const std::map<UString, UString>& request, std::map<UString, UString>& answer) = 0;
};

struct DownloadedFile {
  UString text;
  UString path;  // the downloaded copy
  UString name;  // the file's name in data management
  int32_t status = 0;
};

class IFileService {
 public:
  virtual ~IFileService() = default;
  // Downloads the files of each (data-set reference, named reference) into the directory: per data
  // set, its file records (a file it cannot write has a non-zero status and no path).
  virtual std::map<UString, std::vector<DownloadedFile>> Download(
      const std::vector<std::pair<UString, UString>>& data_sets, const UString& directory) = 0;
};

class IBasicPartService {
 public:
  virtual ~IBasicPartService() = default;
  // The identifier of the part of the file name or managed spec.
  virtual PartIdentifier GetPartIdentifier(const UString& file_name) = 0;
};

namespace Translation {
class ITranslationService;  // kora/dm_translation.h
}
class IReservationService;  // kora/dm_reservation.h

class ServiceFactory {
 public:
  // Null while the services are switched off.
  static ICAEStorageManagementService* GetCAEStorageManagementService();
  static IFileService* GetFileService();
  // The translation service: there whenever the data-management integration is active.
  static Translation::ITranslationService* GetTranslationService();
  // The basic part service over the parts data management holds (always there).
  static IBasicPartService* GetBasicPartService();
  // The reservation (check-out) service: there whenever the data-management integration is active.
  static IReservationService* GetReservationService();
};

}  // namespace Services

// Relations of a part to objects, of a kind, looked up and made with two flags (the callers here
// pass both 1); forgotten when the part leaves the session.
std::shared_ptr<IRelation> PART_ask_relation(tag_t part, int kind, const std::shared_ptr<IPlmObject>& object,
                                             bool flag1, bool flag2);
std::shared_ptr<IRelation> PART_create_relation(tag_t part, int kind, const std::shared_ptr<IPlmObject>& object,
                                                bool flag1, bool flag2);
void PART_remove_relation(tag_t part, const std::shared_ptr<IRelation>& relation);

// The loaded part whose object `object` is: the part whose file the basic part service answers
// that object for (PartIdentifier::GetPartObject). NULL_TAG for a null object or when no loaded
// part has it.
tag_t PART_find_loaded_part_of_object(const std::shared_ptr<IPlmObject>& object);

}  // namespace Kora::DataManagement

// ---- The stand-in's data management -------------------------------------------------------------
// Switches the services on or off (the storage-management and file services separately).
void DM_SERVICES_set_available(bool storage_service, bool file_service);
// An object data management holds; the pointer every look-up of the identifiers answers.
std::shared_ptr<Kora::DataManagement::IPlmObject> DM_SERVICES_add_object(const char* first, const char* second);
// A data set: its key and value resolve to its reference.
void DM_SERVICES_add_data_set(const char* key, const char* value, const char* reference);
// A file record of a data set's named reference, in order: with status 0 the download writes the
// bytes to a file of the directory (named after a unique name) and records it; any other status
// records no path.
void DM_SERVICES_add_data_set_file(const char* reference, const char* named_reference, const char* name,
                                   const std::string& bytes, int status);
// With `on`, the download writes each file under the last name of its record instead (a file
// service that keeps data-management names); off at start and after a reset.
void DM_SERVICES_set_download_under_names(bool on);
// Forgets every object, data set and relation, and switches the services off.
void DM_SERVICES_reset();
// The object of the identifiers when data management holds one (nothing is made); null otherwise.
std::shared_ptr<Kora::DataManagement::IPlmObject> DM_SERVICES_find_object(const char* first, const char* second);
