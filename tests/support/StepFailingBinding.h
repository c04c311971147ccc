#pragma once

#include <memory>

#include "tests/support/CountingBinding.h"

// A CountingBinding whose one chosen step fails without reaching the wrapped
// binding; every other step is passed on (or succeeds without one).
class StepFailingBinding : public CountingBinding {
public:
    explicit StepFailingBinding(BindingStep failing, std::unique_ptr<GLBinding> wrapped = nullptr)
        : CountingBinding(std::move(wrapped)), failing_(failing)
    {}

protected:
    bool Fails(BindingStep step) const override { return step == failing_; }

private:
    BindingStep failing_;
};
