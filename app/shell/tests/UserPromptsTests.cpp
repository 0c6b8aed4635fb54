/*
 * While a ScriptedPrompts object lives, message boxes and file dialogs take their answers from its
 * queues and are recorded in it; once it is destroyed, another prompts object is current again.
 */
#include "app/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>

TEST(UserPromptsTest, ScriptedAnswersAreUsedInOrderThenDefaults)
{
    ScriptedPrompts prompts;
    prompts.buttonAnswers = {QMessageBox::No};
    // One answer holding two names: the open dialog uses it up whole, so the save dialog after it
    // finds the queue empty and returns an empty name, as if cancelled.
    prompts.fileAnswers = {{QStringLiteral("/tmp/a.dwg"), QStringLiteral("/tmp/b.dxf")}};

    EXPECT_EQ(ShowMessage(QStringLiteral("first"), QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
    // Queue empty: the default button, else the first button of the box.
    EXPECT_EQ(ShowMessage(QStringLiteral("second"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Question, QMessageBox::No),
              QMessageBox::No);
    EXPECT_EQ(ShowMessage(QStringLiteral("third"), QMessageBox::Ok | QMessageBox::Cancel), QMessageBox::Ok);
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("second"));
    EXPECT_EQ(prompts.messages[1].icon, QMessageBox::Question);

    auto& current = UserPrompts::Current();
    EXPECT_EQ(current.OpenFileNames(nullptr, QStringLiteral("Add"), {}, {}).size(), 2);
    EXPECT_TRUE(current.SaveFileName(nullptr, QStringLiteral("Save"), {}, {}).isEmpty());
    EXPECT_EQ(prompts.fileDialogCaptions, (std::vector<QString>{QStringLiteral("Add"), QStringLiteral("Save")}));
}

TEST(UserPromptsTest, RemovingTheScriptRestoresTheQtDialogs)
{
    UserPrompts* scripted = nullptr;
    {
        ScriptedPrompts prompts;
        scripted = &UserPrompts::Current();
        EXPECT_EQ(scripted, &prompts);
    }
    // Only the addresses are compared: the scripted object is gone by now, so the pointer must not
    // be dereferenced.
    EXPECT_NE(&UserPrompts::Current(), scripted);
}
