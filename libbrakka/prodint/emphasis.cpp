// The product interface emphasis client of the host's display emphasis manager, and its
// registration as a transient class.
#include <kora/om.h>
#include <prod_int_display.h>

namespace Kora::ProdInt {

OM::ClassIdentifier EmphasisClassId = 0;
OM::ClassIdentifier& Emphasis::ThisClassId = EmphasisClassId;

namespace {

constexpr int kAlgorithm = 3;
// Clients whose emphasis suppresses this one's, in the order they are set.
constexpr int kSuppressingClients[] = {6, 2};

OM::ClassRegistration EmphasisRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::ProdInt::Emphasis";
  r.class_id = &EmphasisClassId;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.superclass = "Kora::Display::EmphasisClient";
  // A transient class is its own schema, with argument 0.
  r.schema_module = "Kora::ProdInt::Emphasis";
  r.module_version = 0;
  r.create = OM::Object::CustomConstructObjectFunction<Emphasis>;
  r.size = OM::Object::SizeOfObjectFunction<Emphasis>;
  r.checksum = 0;
  return r;
}

OM::ClassRegistrant g_emphasis(EmphasisRegistration());

}  // namespace

Emphasis::~Emphasis() = default;

Emphasis* Emphasis::Create() {
  auto* client = static_cast<Emphasis*>(OM::ObjectFactory::CreateObject(EmphasisClassId));
  client->InitNewEmphasisClient(PROD_INT_EMPHASIS_CLIENT_ID, kAlgorithm, false);
  OM::OM__log(client);
  client->SetTakesPartInUpdate(true);
  for (int id : kSuppressingClients) client->SetSuppressingClient(id, true);
  client->SetHonorSeeThruDeEmphasizedObjects(true);
  Display::EmphasisManager::RegisterClient(client);
  return client;
}

bool Emphasis::IsEmphasisRequested() const { return Display::Emphasis::GetProductInterfaceEmphasis(); }

bool Emphasis::IsDisplayChangeNeeded(tag_t, int, bool emphasised, int, bool faded) const {
  return emphasised != faded;
}

}  // namespace Kora::ProdInt
