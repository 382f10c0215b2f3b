// Interop features: features of a part that hold the host solids made of bodies imported from
// another system's file, remember that file's datastore by a unique id, and can be built again
// when the file changes. The factory of builders and deleters is found through the host's
// interface index (OMNIDEX_ask_pvtbl after OMNIDEX_init).
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <memory>
#include <vector>

namespace Kora::Interop {

// What an interop feature made: its host solids and the feature itself.
class FeatureManager {
 public:
  virtual ~FeatureManager() = default;
  virtual std::vector<tag_t> AskSolids() const = 0;
  virtual tag_t AskFeature() const = 0;
};

// Builds one interop feature from kernel bodies.
class Builder {
 public:
  virtual ~Builder() = default;
  // Makes a new feature; false when no solid could be made.
  virtual bool Create() = 0;
  // The feature to build again in place of a new one (its solids are replaced).
  virtual void SetExistingFeature(tag_t feature) = 0;
  // Builds as the status word says (bit 2: build again the feature given, else a new one).
  virtual bool CreateWithStatus(unsigned status) = 0;
  virtual FeatureManager* GetFeatureManager() = 0;
};

// Removes an existing interop feature with its solids.
class Deleter {
 public:
  virtual ~Deleter() = default;
  virtual void Delete() = 0;
};

struct FeatureFactory {
  // A builder of a feature in the part from the kernel bodies (moved into the part), with the
  // unique id, the feature type name and the source file name.
  std::unique_ptr<Builder> (*create_builder)(tag_t part, int count, const int* bodies, int, const char* unique_id,
                                             const char* type_name, const char* file_name, double);
  std::unique_ptr<Deleter> (*create_deleter)(tag_t feature);
};

struct FeatureEntry {
  UString unique_id;
  tag_t feature = NULL_TAG;
};

// The interop view of a part.
class Part {
 public:
  explicit Part(tag_t part) : part_(part) {}
  // Every interop feature of the part with its unique id, oldest first.
  std::vector<FeatureEntry> FindAllFeatures() const;

 private:
  tag_t part_;
};

// The unique id and source file of an interop feature ("" for any other tag).
UString AskUniqueId(tag_t feature);
UString AskFileName(tag_t feature);

}  // namespace Kora::Interop

// The name the interop feature factory is indexed by.
constexpr const char* INTEROP_FEATURE_FACTORY = "Kora::Interop::FeatureFactory";
void OMNIDEX_init();
// The interface table indexed by the name (null before OMNIDEX_init, or for a name not indexed).
const void* OMNIDEX_ask_pvtbl(const char* name);
