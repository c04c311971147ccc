#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "render/GLBinding.h"

// The steps of GLBinding, in declaration order.
enum class BindingStep {
    AcquireSurface,
    ChooseFormat,
    ApplyFormat,
    CreateContext,
    MakeCurrent,
    ReleaseCurrent,
    DeleteContext,
    ReleaseSurface,
    SwapBuffers,
};

std::string_view StepName(BindingStep step);
std::ostream& operator<<(std::ostream& out, BindingStep step);

// A GLBinding that touches no window system: every step succeeds except the
// chosen one, and every call is logged, so a test can tell which steps ran,
// in which order, and how often.
class FailingBinding : public GLBinding {
public:
    FailingBinding() = default;
    explicit FailingBinding(BindingStep failing) : failing_(failing) {}

    bool AcquireSurface() override { return Run(BindingStep::AcquireSurface); }
    bool ChooseFormat() override { return Run(BindingStep::ChooseFormat); }
    bool ApplyFormat() override { return Run(BindingStep::ApplyFormat); }
    bool CreateContext() override { return Run(BindingStep::CreateContext); }
    bool MakeCurrent() override { return Run(BindingStep::MakeCurrent); }
    bool ReleaseCurrent() override { return Run(BindingStep::ReleaseCurrent); }
    bool DeleteContext() override { return Run(BindingStep::DeleteContext); }
    bool ReleaseSurface() override { return Run(BindingStep::ReleaseSurface); }
    void SwapBuffers() override { Run(BindingStep::SwapBuffers); }

    int Calls(BindingStep step) const;
    const std::vector<BindingStep>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

private:
    bool Run(BindingStep step);

    std::optional<BindingStep> failing_;
    std::vector<BindingStep> log_;
};
