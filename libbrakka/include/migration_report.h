// Migration private data and the migration report: the streams of a part file's sub-storage
// "MigrationReport" kept in temporary files while the part is loaded (read in when it is opened,
// written back when it is saved, deleted when it goes), their zlib compression, and the report of
// a content migration stored compressed in the stream "CMM_PRIVATE_DATA", turned into attributes
// of the work part and read back with its failed faces and points.
#pragma once

#include <brakka_export.h>
#include <kora/mtx4.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace QV::Migration {

using Bytes = std::vector<unsigned char>;

// The most a stream inflates to; a stream that would give more is refused as damaged.
constexpr size_t CMM_MAX_DECOMPRESSED_SIZE = size_t{256} << 20;

class BRAKKA_EXPORT CMMPrivateData {
 public:
  virtual bool IsEnabled() const = 0;
  // The part's streams that have a file, in name order; false when none.
  virtual bool GetStreamNames(tag_t part, std::vector<Kora::UString>& names) const = 0;
  virtual bool GetStreamFile(tag_t part, const Kora::UString& name, Kora::UString* path) const = 0;
  // Writes the bytes to the stream's file (a new unique file in the temporary directory when it
  // has none).
  virtual bool AddStreamData(tag_t part, const Kora::UString& name, const unsigned char* bytes, size_t length) = 0;
  // Moves a file in as the stream's file (a new unique one when it has none).
  virtual bool AdoptStreamFile(tag_t part, const Kora::UString& name, const Kora::UString& path) = 0;
  // Forgets the stream and deletes its files.
  virtual bool RemoveStream(tag_t part, const Kora::UString& name) = 0;
  virtual void RemovePart(tag_t part) = 0;
  virtual bool HasStream(tag_t part, const Kora::UString& name) const = 0;
  virtual bool HasPart(tag_t part) const = 0;
  // zlib inflate: false, with `out` empty, for damaged or foreign bytes or more than `limit` bytes
  // of output.
  virtual bool Decompress(Bytes& out, const Bytes& in, size_t limit = CMM_MAX_DECOMPRESSED_SIZE) const = 0;
  // zlib deflate at level 9; false, with `out` empty, when the compression fails.
  virtual bool Compress(Bytes& out, const Bytes& in) const = 0;
  virtual ~CMMPrivateData() = default;
};

class BRAKKA_EXPORT CMMPrivateDataImp : public CMMPrivateData {
 public:
  CMMPrivateDataImp();
  bool IsEnabled() const override { return enabled_; }
  bool GetStreamNames(tag_t part, std::vector<Kora::UString>& names) const override;
  bool GetStreamFile(tag_t part, const Kora::UString& name, Kora::UString* path) const override;
  bool AddStreamData(tag_t part, const Kora::UString& name, const unsigned char* bytes, size_t length) override;
  bool AdoptStreamFile(tag_t part, const Kora::UString& name, const Kora::UString& path) override;
  bool RemoveStream(tag_t part, const Kora::UString& name) override;
  void RemovePart(tag_t part) override;
  bool HasStream(tag_t part, const Kora::UString& name) const override;
  bool HasPart(tag_t part) const override;
  bool Decompress(Bytes& out, const Bytes& in, size_t limit = CMM_MAX_DECOMPRESSED_SIZE) const override;
  bool Compress(Bytes& out, const Bytes& in) const override;
  ~CMMPrivateDataImp() override;

  // Whether the session removed the stream from the part (RemoveStream) and has not added it
  // again: the part file on disk still holds it until the next save, and is not read for it.
  bool WasRemoved(tag_t part, const Kora::UString& name) const;

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  const Kora::UString& TemporaryDirectory() const { return temporary_directory_; }

 private:
  // A new unique file of the temporary directory ("" when there is none).
  Kora::UString NewStreamFile() const;
  // The stream is the part's again (added or adopted after a removal).
  void Unremove(tag_t part, const Kora::UString& name);

  Kora::UString temporary_directory_;
  std::unordered_map<tag_t, std::map<Kora::UString, Kora::UString>> parts_;
  std::unordered_map<tag_t, std::set<Kora::UString>> removed_;
  bool enabled_ = false;
};

// The process-wide private data, made on first use and deleted at host termination; the Find form
// answers null until it is made.
BRAKKA_EXPORT CMMPrivateDataImp* GetMigrationPrivateData();
BRAKKA_EXPORT CMMPrivateDataImp* FindMigrationPrivateData();

// Stream names of the sub-storage "MigrationReport".
inline constexpr const char* CMM_PRIVATE_DATA = "CMM_PRIVATE_DATA";
inline constexpr const char* CMM_RT_DATA = "CMM_RT_DATA";
inline constexpr const char* CMM_QV_START_PART = "CMM_QV_START_PART";
inline constexpr const char* CMM_REPORT_STORAGE = "MigrationReport";

class BRAKKA_EXPORT CMMMigrationReport {
 public:
  static CMMMigrationReport* Instance();
  static void ReleaseInstance();
  // Registers the part read, save and delete callbacks (once) and enables the private data.
  static void RegisterCallbacks();

  bool WriteReport(tag_t part, const Kora::UString& path);
  bool HasReport(tag_t part);
  // A file holding the report's XML text (it lives as long as the report's stream), or "".
  Kora::UString GetReportFile(tag_t part);
  void DeleteReport(tag_t part);
  std::vector<Kora::Math::Point3> ReadFailedPoints(tag_t part);
  // The faces of the work part that the report's issues name (each given its deviation), and the
  // pairs of points of those issues.
  std::vector<tag_t> GetFailedFaces(const Kora::UString& path, std::vector<Kora::Math::Point3>& points);

  static CMMMigrationReport* m_pInstance;

 private:
  CMMMigrationReport() = default;
  bool WriteToPrivateStorage(tag_t part, const char* name, std::istream& input);
  bool ReadFromPrivateStorage(tag_t part, const char* name, std::ostringstream& output);
  bool RemoveFromPrivateStorage(tag_t part, const char* name);
  int CreateReportAttributes(const char* xml, size_t length);
  // Faces are taken only when they are faces of `part`.
  int readParseXML(const char* xml, size_t length, tag_t part, std::vector<Kora::Math::Point3>* points,
                   std::vector<tag_t>* faces);
};

}  // namespace QV::Migration
