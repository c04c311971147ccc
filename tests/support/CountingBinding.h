#pragma once

#include <array>
#include <memory>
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
inline constexpr size_t BindingStepCount = 9;

std::string_view StepName(BindingStep step);
std::ostream& operator<<(std::ostream& out, BindingStep step);

// A GLBinding that logs every step before passing it on to the binding it
// wraps, so a test can tell which steps ran, in which order and how often
// (frames shown are SwapBuffers calls). Without a wrapped binding it touches
// no window system and every step succeeds.
class CountingBinding : public GLBinding {
public:
    explicit CountingBinding(std::unique_ptr<GLBinding> wrapped = nullptr)
        : wrapped_(std::move(wrapped))
    {}

    bool AcquireSurface() override { return Run(BindingStep::AcquireSurface); }
    bool ChooseFormat() override { return Run(BindingStep::ChooseFormat); }
    bool ApplyFormat() override { return Run(BindingStep::ApplyFormat); }
    bool CreateContext() override { return Run(BindingStep::CreateContext); }
    bool MakeCurrent() override { return Run(BindingStep::MakeCurrent); }
    bool ReleaseCurrent() override { return Run(BindingStep::ReleaseCurrent); }
    bool DeleteContext() override { return Run(BindingStep::DeleteContext); }
    bool ReleaseSurface() override { return Run(BindingStep::ReleaseSurface); }
    void SwapBuffers() override { Run(BindingStep::SwapBuffers); }
    // The wrapped binding's, unless a test has turned sharing off; none
    // without a wrapped binding. Not a step: it is not counted.
    std::unique_ptr<SharedGLContext> CreateSharedContext() override
    {
        return shareTextures && wrapped_ ? wrapped_->CreateSharedContext() : nullptr;
    }

    // False: no context to share textures with, as on a platform without
    // threaded OpenGL.
    bool shareTextures = true;

    int Calls(BindingStep step) const { return counts_[static_cast<size_t>(step)]; }
    const std::vector<BindingStep>& Log() const { return log_; }
    void ClearLog();

protected:
    // Whether `step` is made to fail instead of being passed on.
    virtual bool Fails(BindingStep) const { return false; }

private:
    bool Run(BindingStep step);
    bool PassOn(BindingStep step);

    std::unique_ptr<GLBinding> wrapped_;
    std::vector<BindingStep> log_;
    std::array<int, BindingStepCount> counts_{};
};
