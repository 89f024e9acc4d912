/*
 * Wraps a shared, immutable text definition as a display object. The constructor and
 * set_definition both take the character id from the definition, and hit tests check only the
 * definition's bounds rectangle.
 */
#include "flash/display/static_text.h"

#include "flash/display/transform.h"

namespace flash::display {

StaticText::StaticText(Stage& stage, std::shared_ptr<StaticTextDefinition const> definition)
    : DisplayObject(ObjectKind::StaticText, stage, definition->id)
    , m_definition(std::move(definition))
{
}

void StaticText::set_definition(std::shared_ptr<StaticTextDefinition const> definition)
{
    m_definition = std::move(definition);
    // Reads the id through m_definition after the move, because the parameter is empty once moved
    // from.
    set_character_id(m_definition->id);
}

bool StaticText::hit_test_local(double x, double y, HitVisibility) const
{
    return contains(m_definition->bounds, x, y);
}

}
