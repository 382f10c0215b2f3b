// The DOM functions of the host XML library's function table (on libxml2's tree interface).
#pragma once

#include <kora/qkxml.h>

namespace qkxml_dom {

QKXML_document_t create_document(const char* encoding);
void release_document(QKXML_document_t document);
QKXML_node_t create_root_element(QKXML_document_t document, const char* name);
QKXML_node_t get_root_element(QKXML_document_t document);
QKXML_node_t create_element(QKXML_document_t document, const char* name);
int append_child(QKXML_node_t parent, QKXML_node_t child);
int set_attribute(QKXML_node_t element, const char* name, const char* value);
int save_document(QKXML_document_t document, const char* path);
int parse_file(QKXML_document_t document, const char* path, const char* encoding);
int child_nodes(QKXML_node_t node, int* count, QKXML_node_t** nodes, int** types);
const char* element_name(QKXML_node_t element);
const char* attribute_text(QKXML_node_t element, const char* name);
QKXML_node_t first_child_element(QKXML_node_t element, const char* name);
int attribute_number(QKXML_node_t element, const char* name, double* value);
int parse_memory(QKXML_document_t document, const char* bytes, int length, const char* encoding);
const char* error_text(QKXML_document_t document);
const char* node_text(QKXML_node_t node);
const char* qualified_name(QKXML_node_t element);
int save_to_memory(QKXML_document_t document, char** text, int* length);
int attribute_at(QKXML_node_t element, int index, const char** name, const char** value);

}  // namespace qkxml_dom
