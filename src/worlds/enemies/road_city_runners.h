// The runners of the Road and the City: the wasp and the boar of the Road and the motorbike
// of the City, members of the runner family. The motorbike is the one that stays in play
// when a red flash makes its contact harmless, and then hits late (`opoznionecios`); its
// engine loop sounds while any motorbike is in play.
#pragma once
#include "worlds/belongings.h"
#include "worlds/enemies/runners.h"

namespace shambler {

/// A wasp: flies along one lane, wings beating every third step.
struct osa1obj : Runner {
    double sklicz = 0, animsk = 0;
    void create() override;
    const RunnerRow& runner() const override;
    const ContactRow& contact() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
    void draw_under() override;
};

/// A boar: gallops along one lane, rocking as it goes.
struct dzikobj : Runner {
    void create() override;
    const RunnerRow& runner() const override;
    const ContactRow& contact() const override;
};

/// A motorbike: fast, loud, and late with its hit when it meets a red flash.
struct motorobj : Runner {
    double obr = 0;  // the wheels' angle in degrees
    void create() override;
    const RunnerRow& runner() const override;
    const ContactRow& contact() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
    void on_exit() override;
    void on_spent() override;
    void delayed_blow() override;
    void draw_body() override;

private:
    Belongings owned;  // `motoremit`
};

}  // namespace shambler
