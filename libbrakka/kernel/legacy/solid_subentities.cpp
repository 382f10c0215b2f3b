// Host solids and sub-entities from kernel bodies: the import solid, the sub-entities of an existing
// solid (qxsubb), and the one builder both use, which gives a host solid the faces and edges of its
// kernel body with the solid's display settings.
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/ki.h>
#include <gemkor/qx_att.h>
#include <kernel/legacy/solid_subentities.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/sm.h>
#include <qxerr.h>

#include <exception>
#include <vector>

namespace {

// Gives a host solid its face and edge sub-entities: the kernel is asked for the body's faces and
// edges, and each tag goes to a creator function that makes the host entity. Both entry points run
// the same builder with a creator of their own, and the import one makes the solid first. Inside
// the builder a failed kernel call becomes an exception, which is caught there and handed back as
// a status. The solid's display settings are read before the loop and written to each new entity.
constexpr int kGemkorErrorBase = 820000;

// The base keeps the kernel code recoverable: ifail 96 is raised as 820096, and the builder's
// handler answers 96 again.
void Check(int ifail) {
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, kGemkorErrorBase + ifail, "Gemkor ifail %d", ifail);
}

// A list of the older interface, deleted when it goes.
class KernelList {
 public:
  KernelList() = default;
  ~KernelList() {
    // Tag 0 means that no list was received, so there is nothing to delete.
    if (tag_ == 0) return;
    // The result is dropped because this destructor also runs while an exception unwinds, where a
    // second throw would end the program.
    int ignored = 0;
    KI_delent(&tag_, &ignored);
  }
  // A copy would hold the same tag, and the list would be deleted twice.
  KernelList(const KernelList&) = delete;
  KernelList& operator=(const KernelList&) = delete;
  int* Out() { return &tag_; }
  std::vector<int> Read() const {
    int count = 0;
    int ifail = 0;
    KI_colist(&tag_, &count, &ifail);
    Check(ifail);
    std::vector<int> values(static_cast<size_t>(count));
    if (count > 0) {
      // List positions count from 1, and an empty list is not read at all.
      const int first = 1;
      KI_gttgli(&tag_, &first, &count, values.data(), &ifail);
      Check(ifail);
    }
    return values;
  }

 private:
  int tag_ = 0;
};

// The solid's own display settings, read once before any sub-entity is made.
struct SolidDisplay {
  int colour = 0;
  int layer = 0;
  int blank = 0;
  int width = 0;
  int font = 0;
};

SolidDisplay ReadDisplay(unsigned int solid) {
  SolidDisplay d;
  ES_read_solid_color(solid, &d.colour);
  d.layer = ES_ask_entity_layer(solid);
  d.blank = ES_is_blanked(solid) ? 1 : 0;
  d.width = ES_ask_line_width(solid);
  d.font = ES_ask_line_font(solid);
  return d;
}

// A solid without grid counts of its own takes those of its first face that has some.
void CopyGridCounts(unsigned int solid) {
  int counts[2] = {0, 0};
  // One non-zero count is enough for the solid to keep its own pair: {0, 4} returns here, {0, 0}
  // goes on to the faces.
  if (ES_read_grid_counts(solid, counts) == ES_DISP_ATTR_SUCCESS && (counts[0] != 0 || counts[1] != 0)) return;
  int n = 0;
  unsigned int* faces = nullptr;
  ES_solid_ask_faces(solid, false, &n, &faces);
  try {
    for (int i = 0; i < n; ++i) {
      // Declared inside the loop so that a face starts from zeros and not from the pair of the
      // face before it.
      int face_counts[2] = {0, 0};
      ES_read_grid_counts(faces[i], face_counts);
      if (face_counts[0] != 0 || face_counts[1] != 0) {
        ES_write_grid_counts(solid, face_counts);
        break;
      }
    }
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    // The face array belongs to this routine, so it is freed here as well as on the normal path.
    SM_free(faces);
    severe.Rethrow();
  }
  SM_free(faces);
}

}  // namespace

int Kora::QX::BuildSolidSubentities(unsigned int solid, int kernel_body, SubentityCreator creator) {
  try {
    const SolidDisplay display = ReadDisplay(solid);
    KernelList face_list;
    KernelList edge_list;
    int ifail = 0;
    const int face_class = QW_CLASS_face;
    const int edge_class = QW_CLASS_edge;
    KI_idcoen(&kernel_body, &face_class, face_list.Out(), &ifail);
    Check(ifail);
    KI_idcoen(&kernel_body, &edge_class, edge_list.Out(), &ifail);
    Check(ifail);
    const std::vector<int> faces = face_list.Read();
    std::vector<int> tags = faces;
    const std::vector<int> edges = edge_list.Read();
    tags.insert(tags.end(), edges.begin(), edges.end());
    for (size_t i = 0; i < tags.size(); ++i) {
      // Faces come first in the joined list, so the index alone tells the class: with 6 faces and
      // 12 edges, 0 to 5 are faces and 6 to 17 edges.
      const bool face = i < faces.size();
      unsigned int entity = 0;
      creator(face ? ES_SOLID_SUBTYPE_FACE : ES_SOLID_SUBTYPE_EDGE, face ? ES_COLOR_INHERIT_FROM_BODY : display.colour,
              tags[i], &entity);
      ES_set_layer(entity, display.layer);
      ES_write_blank_status(entity, display.blank);
      ES_write_width(entity, display.width);
      ES_write_font(entity, display.font);
      if (face) {
        ES_write_translucency(entity, ES_TRANSLUCENCY_INHERITED);
        ES_set_partial_shading_with_inheritance(entity, ES_partial_shading_inherited);
        ES_set_face_analysis_with_inheritance(entity, ES_face_analysis_inherited);
      }
    }
    // Comes after the loop because it searches the solid's faces, which the loop has just made.
    CopyGridCounts(solid);
    return 0;
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    // 820096 is answered as 96. Exactly 820000 would become 0 and read as success, so that code is
    // returned whole.
    const int code = severe.askCode();
    // The status of a failure is never 0, whatever failed.
    return code != kGemkorErrorBase ? code - kGemkorErrorBase : code;
  }
}

void es_ftn_create_import_solid(const int* kernel_body, unsigned int* solid) {
  int colour = 0;
  if (!QX_ATT_get_body_color(*kernel_body, &colour)) colour = 0;
  ES_create_imp_solid_subentity(ES_SOLID_SUBTYPE_BODY, colour, *kernel_body, solid);
  int status = Kora::QX::BuildSolidSubentities(*solid, *kernel_body, ES_create_imp_solid_subentity);
  qxerr(&status);
}

// Leaves the status to its caller, whereas the import routine passes it to qxerr.
void qxsubb(const unsigned int* body, const int* kernel_body, int* status) {
  *status = Kora::QX::BuildSolidSubentities(*body, *kernel_body, ES_create_def_solid_subentity);
}
