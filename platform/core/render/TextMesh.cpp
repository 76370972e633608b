/*
 * Registers the text settings by name, so that documents can fill them in; the component has no
 * drawing or layout code of its own here.
 */
#include "platform/core/render/TextMesh.h"

GLOBE_REGISTER(TextMesh, [](auto& t) {
    t.Field("text", &TextMesh::text);
    t.Field("font", &TextMesh::font);
    t.Field("fontSize", &TextMesh::fontSize);
    t.Field("characterSize", &TextMesh::characterSize);
    t.Field("lineSpacing", &TextMesh::lineSpacing);
    t.Field("offsetZ", &TextMesh::offsetZ);
    t.Field("tabSize", &TextMesh::tabSize);
    t.Field("richText", &TextMesh::richText);
    t.Field("color", &TextMesh::color);
    t.Field("anchor", &TextMesh::anchor);
    t.Field("alignment", &TextMesh::alignment);
});
