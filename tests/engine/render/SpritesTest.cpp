/*
 * Compares the sprite names a scene may use with those the interface can paint, then draws into an
 * ImGui draw list without a window. Growth of the list's vertex buffer tells whether a call
 * painted anything.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <set>
#include <string>

#include "engine/render/Sprites.h"
#include "engine/ui/Sprites.h"

// The names a scene may give an image and the icons the interface paints are one list.
TEST(Sprites, TheInterfacePaintsExactlyTheNamedSprites) {
    const auto& painted = engine::render::SpriteNames();
    const auto& named = engine::SpriteNames();
    EXPECT_EQ(std::set<std::string>(painted.begin(), painted.end()),
              std::set<std::string>(named.begin(), named.end()));
}

TEST(Sprites, AnUnknownNameDrawsNothingAndItsPlaceholderFillsTheBox) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {200, 200};
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the font atlas, which ImGui needs before NewFrame when no
    // renderer backend does it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
    {
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        const int before = list.VtxBuffer.Size;
        EXPECT_FALSE(engine::render::DrawSprite(list, "RewardGold", 0, 0, 100, 100, 0xFFFFFFFF));
        EXPECT_EQ(list.VtxBuffer.Size, before);
        EXPECT_TRUE(engine::render::DrawSprite(list, "gold", 0, 0, 100, 100, 0xFFFFFFFF));
        const int gold = list.VtxBuffer.Size;
        EXPECT_GT(gold, before);
        engine::render::DrawMissingSprite(list, 0, 0, 100, 100, 1);
        // Sixteen squares of four vertices make 64, so passing that count takes something more
        // than the squares.
        EXPECT_GT(list.VtxBuffer.Size, gold + 16 * 4);  // the checker's squares and the question mark
    }
    ImGui::EndFrame();
    ImGui::DestroyContext();
}
