/*
 * Registers the text component's fields under their scene setting names, with a range of 1 to 300
 * for fontSize.
 */
#include "platform/ui/Text.h"

namespace tf {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize).Range(1, 300);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace tf
