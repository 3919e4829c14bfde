/*
 * Keeps a sprite's tint current and switches it by its parent's renderer and game::Life.
 */
#include "screens/ArrowSpriteScript.h"
#include "vocabulary/GameWide.h"

void ArrowSpriteScript::OnStart() {
    m_SpriteRenderer = Owner().Get<SpriteRenderer>();
    if (m_SpriteRenderer)
        m_SpriteRenderer->color = game::ArrowSpriteColor;
}

void ArrowSpriteScript::OnFrame() {
    GameObject* part = Owner().Parent();
    Renderer* partRenderer = part ? part->Get<Renderer>() : nullptr;
    if (!m_SpriteRenderer || !partRenderer)
        return;
    m_SpriteRenderer->color = game::ArrowSpriteColor;
    // With the part shown and Life at 2, neither test fires, so the sprite stays as it was.
    if (partRenderer->IsEnabled() && game::Life == 1)
        m_SpriteRenderer->SetEnabled(true);
    if (!partRenderer->IsEnabled())
        m_SpriteRenderer->SetEnabled(false);
}
