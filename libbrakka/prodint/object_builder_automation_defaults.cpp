// Plain definitions of the implementation functions of the object builder's automation class, until
// the module of the automation classes defines them: each calls the builder operation of the same
// name and turns a raised error into its code. Each is weak: the automation module's definition,
// with the same signature, takes its place when the library is linked, and this file goes then.
#include <kora/error.h>
#include <prod_int_builder.h>
#include <prod_int_usage.h>

#define PROD_INT_BUILDER_DEFAULT __attribute__((weak))

using Kora::ProdInt::ObjectBuilder;

namespace {

ObjectBuilder* BuilderOf(tag_t builder) {
  return Kora::OM::TagToTypedPointer<ObjectBuilder>(builder, Kora::ProdInt::ObjectBuilderClassId);
}

// Runs the operation on the builder of the tag: 0, the code of an error it raised, or
// JAX_ERR_NOT_BUILDER for a tag that names no object builder.
template <class Operation>
int Run(tag_t builder, Operation operation) {
  ObjectBuilder* found = BuilderOf(builder);
  if (found == nullptr) return Kora::JAX_ERR_NOT_BUILDER;
  try {
    return operation(found);
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
}

}  // namespace

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject(
    tag_t builder, tag_t object, tag_t* interface_object) {
  *interface_object = NULL_TAG;
  return Run(builder, [&](ObjectBuilder* b) {
    *interface_object = b->AddProductInterfaceObject(object);
    return *interface_object == NULL_TAG ? 1 : 0;
  });
}

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject1(
    tag_t builder, tag_t object, const Kora::UString& name, const Kora::UString& description, bool flip,
    tag_t* interface_object) {
  return JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2(
      builder, object, name, description, flip, JA_PRODINT_OBJ_interface_usage_type_Output, interface_object);
}

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2(
    tag_t builder, tag_t object, const Kora::UString& name, const Kora::UString& description, bool flip,
    JA_PRODINT_OBJ_interface_usage_type usage, tag_t* interface_object) {
  *interface_object = NULL_TAG;
  return Run(builder, [&](ObjectBuilder* b) {
    *interface_object = b->AddProductInterfaceObjectWithName(object, name, description, flip, usage);
    return 0;
  });
}

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject(
    tag_t builder, tag_t interface_object, tag_t object, const Kora::UString& name, const Kora::UString& description,
    bool flip) {
  JA_PRODINT_OBJ_interface_usage_type usage = PROD_INT_GetInterfaceUsageType(interface_object);
  if (usage == JA_PRODINT_OBJ_interface_usage_type_Unknown && PROD_INT_ObeyKDPDCustomerDefault()) {
    usage = JA_PRODINT_OBJ_interface_usage_type_Output;
  }
  return JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1(builder, interface_object, object,
                                                                                   name, description, flip, usage);
}

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1(
    tag_t builder, tag_t interface_object, tag_t object, const Kora::UString& name, const Kora::UString& description,
    bool flip, JA_PRODINT_OBJ_interface_usage_type usage) {
  return Run(builder, [&](ObjectBuilder* b) {
    return b->EditProductInterfaceObject(interface_object, object, name, description, flip, usage);
  });
}

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_RemoveProductInterfaceObject(
    tag_t builder, tag_t interface_object) {
  return Run(builder, [&](ObjectBuilder* b) {
    b->RemoveProductInterfaceObject(interface_object);
    return 0;
  });
}

PROD_INT_BUILDER_DEFAULT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetBuilderVersion(
    tag_t builder, JA_PRODINT_OBJBUILDER_builder_version* version) {
  return Run(builder, [&](ObjectBuilder* b) {
    *version = b->GetVersion();
    return 0;
  });
}
