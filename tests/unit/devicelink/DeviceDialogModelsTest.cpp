/*
 * Checks the text, progress and closing rules of two dialog models by calling them directly, with
 * no window, worker thread or port. The caller reports events such as an item started, the worker
 * ended or Cancel pressed, and the model answers with the step the dialog has to take next. The
 * value passed when the worker ends is what Result() gives back afterwards.
 */
#include <gtest/gtest.h>

#include "core/base/Localization.h"
#include "core/devicelink/ModemConnectDlgModel.h"
#include "core/devicelink/ProcessChannelsDlgModel.h"

using namespace tarvik;

namespace {
using EStep = CLongRunDlgModel::EStep;
}  // namespace

TEST(ProcessChannelsDlgModel, ReadingAList) {
  const CLocalization localization;
  CProcessChannelsDlgModel model(localization, false, 3);
  EXPECT_EQ(model.Caption(), "Чтение каналов");
  EXPECT_EQ(model.CancelText(), "Отмена");
  EXPECT_EQ(model.Text(), "");
  EXPECT_EQ(model.RangeMaximum(), 3);
  EXPECT_EQ(model.Position(), 0);

  // Unsorted on purpose: the text must follow the channel, not its place in the list. Channels
  // count from 0 and are shown from 1, so 63 reads as 64.
  const int channels[] = {4, 0, 63};
  const char* texts[] = {"Чтение канала 5", "Чтение канала 1", "Чтение канала 64"};
  for (int i = 0; i < 3; ++i) {
    model.OnItemStarting(channels[i]);
    EXPECT_EQ(model.Text(), texts[i]);
    // Takes the index in the list, not the channel number. The position becomes that index, so
    // after the last of three items it is 2, below the maximum of 3.
    model.OnItemFinished(i);
    EXPECT_EQ(model.Position(), i);
  }
  EXPECT_EQ(model.Flow().OnWorkerFinished(1), EStep::kClose);
}

// Writing channels a, b, c where b fails: the text ends at "Запись канала"
// with c + 1.
TEST(ProcessChannelsDlgModel, WritingAListWhoseSecondChannelFails) {
  const CLocalization localization;
  CProcessChannelsDlgModel model(localization, true, 3);
  EXPECT_EQ(model.Caption(), "Запись каналов");
  const int a = 2, b = 9, c = 40;
  int index = 0;
  for (const int channel : {a, b, c}) {
    model.OnItemStarting(channel);
    // The model is not told that b failed: the index moves on for it as for the others, and c
    // still gets its turn.
    model.OnItemFinished(index++);
  }
  EXPECT_EQ(model.Text(), "Запись канала 41");
  EXPECT_EQ(model.Position(), 2);
  EXPECT_EQ(CProcessChannelsDlgModel::ItemText(localization, true, a), "Запись канала 3");
}

TEST(ProcessChannelsDlgModel, CancelWaitsForTheWorker) {
  const CLocalization localization;
  CProcessChannelsDlgModel model(localization, false, 64);
  model.OnItemStarting(0);
  // Cancel only asks for the operation to be stopped; the step that closes the dialog comes from
  // the worker's end.
  EXPECT_EQ(model.Flow().OnCancelRequest(), EStep::kCancelOperation);
  EXPECT_EQ(model.Flow().OnWorkerFinished(0), EStep::kClose);
  EXPECT_EQ(model.Flow().Result(), 0);
}

TEST(ModemConnectDlgModel, Texts) {
  const CLocalization localization;
  CModemConnectDlgModel model(localization, "+79991234567");
  EXPECT_EQ(model.Text(), "Идет установка связи с удаленным модемом\r\nНомер телефона: +79991234567");
  EXPECT_EQ(model.Caption(), "Подождите...");
  EXPECT_EQ(model.CancelText(), "Отмена");
  EXPECT_TRUE(model.AnimationVisible());
  EXPECT_EQ(CModemConnectDlgModel::FailedText(localization, "123"),
            "Ошибка при подключении к удаленному модему\r\nНомер телефона: 123");
}

TEST(ModemConnectDlgModel, Endings) {
  const CLocalization localization;
  const std::string failed = "Ошибка при подключении к удаленному модему\r\nНомер телефона: 5551234";

  // Connected: the dialog closes by itself.
  {
    CModemConnectDlgModel model(localization, "5551234");
    EXPECT_EQ(model.OnWorkerFinished(1, true), EStep::kClose);
    EXPECT_EQ(model.Result(), 1);
  }
  // Not connected: the failure stays on screen without the animation until
  // the operator closes the dialog.
  {
    CModemConnectDlgModel model(localization, "5551234");
    // Result() is 1 here just as after a successful connection, so it does not tell the two apart.
    EXPECT_EQ(model.OnWorkerFinished(1, false), EStep::kNone);
    EXPECT_EQ(model.Text(), failed);
    EXPECT_FALSE(model.AnimationVisible());
    EXPECT_EQ(model.OnCancelRequest(), EStep::kClose);
    EXPECT_EQ(model.Result(), 1);
  }
  // Cancelled by the operator while dialing: the dialog closes when the
  // worker has ended, without the failure.
  {
    CModemConnectDlgModel model(localization, "5551234");
    EXPECT_EQ(model.OnCancelRequest(), EStep::kCancelOperation);
    // The stop is already requested, so a second press asks for nothing more.
    EXPECT_EQ(model.OnCancelRequest(), EStep::kNone);
    // The earlier Cancel decides: without it, the same false keeps the dialog open with the
    // failure text.
    EXPECT_EQ(model.OnWorkerFinished(0, false), EStep::kClose);
    EXPECT_TRUE(model.AnimationVisible());
    EXPECT_EQ(model.Result(), 0);
  }
  // The worker could not start: Cancel closes.
  {
    CModemConnectDlgModel model(localization, "5551234");
    model.OnWorkerStartFailed();
    // No worker is running whose end could close the dialog, so Cancel must do it at once.
    EXPECT_EQ(model.OnCancelRequest(), EStep::kClose);
  }
}
