// The content reference: every registered type (components, assets, structs) with its fields
// (name, kind, default) and its by-name operations, as text or as a JSON Schema. `salon
// --list-types` prints it; docs/content-format.md carries the text, written by
// tools/gen_content_format.py and checked against the program by the tests.
#pragma once
#include <string>

std::string TypeListText();
std::string TypeListSchema();
