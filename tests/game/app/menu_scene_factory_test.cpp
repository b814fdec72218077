/*
 * Checks that InstallGameScenes sets the title-music service and a scene factory that builds the
 * stage select and option scenes, each starting at state -1. The test then deletes the built
 * scenes, clears the factory and restores the saved services, so later tests start without them.
 */
#include <gtest/gtest.h>

#include "game/app/empty_scene.h"
#include "game/scenes/option_scene.h"
#include "game/scenes/stage_select_scene.h"
#include "game/state/request_services.h"
#include "game/state/scene_manager.h"

TEST(MenuSceneFactoryTest, TheGameScenesIncludeTheStageSelectAndTheOptions) {
    const RequestServices saved = game::Services();
    InstallGameScenes();
    EXPECT_TRUE(static_cast<bool>(game::Services().startTitleMusic));
    struct Case {
        int type;
        bool stageSelect, options;
    };
    for (const Case& c : {Case{kSceneStageSelect, true, false}, Case{kSceneOption, false, true}}) {
        SceneManager.SwitchScene(c.type);
        cScene* scene = SceneManager.Scene(c.type);
        ASSERT_NE(scene, nullptr) << c.type;
        EXPECT_EQ(dynamic_cast<cStageSelectScene*>(scene) != nullptr, c.stageSelect) << c.type;
        EXPECT_EQ(dynamic_cast<cOptionScene*>(scene) != nullptr, c.options) << c.type;
        EXPECT_EQ(scene->m_nState, -1) << c.type;
    }
    SceneManager.DeleteScenes();
    game::SetSceneFactory(nullptr);
    game::Services() = saved;
}
