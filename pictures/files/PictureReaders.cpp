/*
 * Chooses a reader by a picture's first bytes and runs it within the caller's limits, narrowed to
 * the reader's own. The header is described first; a refusal there ends the work, otherwise the
 * size it gave is what the decoded pixels are checked against. Refusals, a failed allocation
 * inside a reader included, come back as values carrying a reason. The list of readers is shared
 * between threads, so every access to it takes the mutex.
 */
#include "pictures/files/PictureReaders.h"

#include <algorithm>
#include <new>

#include "pictures/PictureSampling.h"
#include "pictures/bitmap/BitmapDecoder.h"

void PictureReaders::Add(std::shared_ptr<const PictureReader> reader)
{
    // Null never enters the list, so the loops over it call each reader without a check.
    if (reader == nullptr)
        return;
    const std::lock_guard lock(mutex_);
    readers_.push_back(std::move(reader));
}

std::shared_ptr<const PictureReader> PictureReaders::Find(std::span<const uint8_t> head) const
{
    // The readers are asked outside the lock, so that one may be added while
    // another is looking at a file.
    std::vector<std::shared_ptr<const PictureReader>> readers;
    {
        const std::lock_guard lock(mutex_);
        // Copying the shared pointers keeps each reader alive for the search; one added from here
        // on is seen by the next call.
        readers = readers_;
    }
    for (const auto& reader : readers) {
        // Each reader sees at most its own signature length. A shorter file gives it fewer bytes,
        // even none, so Recognises has to cope with a short span.
        if (reader->Recognises(head.first(std::min(head.size(), reader->SignatureLength()))))
            return reader;
    }
    return nullptr;
}

std::vector<std::shared_ptr<const PictureReader>> PictureReaders::All() const
{
    const std::lock_guard lock(mutex_);
    return readers_;
}

size_t PictureReaders::SignatureLength() const
{
    // The readers are called with the lock held here, unlike in Find, so a reader's
    // SignatureLength must not call back into this object: the mutex is not recursive. An empty
    // list gives 0.
    const std::lock_guard lock(mutex_);
    size_t longest = 0;
    for (const auto& reader : readers_)
        longest = std::max(longest, reader->SignatureLength());
    return longest;
}

PictureReaders& ProgramPictureReaders()
{
    // Built on first use, so a reader registered before main() finds the
    // bitmap reader already first in line; never destroyed, so that a load
    // late in the process's exit still finds its readers.
    static PictureReaders* readers = [] {
        // The static's initialiser runs once even when several threads arrive together; the others
        // wait until the bitmap reader is in.
        auto* made = new PictureReaders;
        made->Add(std::make_shared<BitmapReader>());
        return made;
    }();
    return *readers;
}

PictureDescription DescribeWithReader(const PictureReader& reader, std::span<const uint8_t> bytes,
                                      const PictureLimits& limits)
{
    const PictureLimits narrowed = PictureLimits::Tighter(limits, reader.Largest());
    PictureDescription description;
    try {
        description = reader.Describe(bytes, narrowed);
    } catch (const std::bad_alloc&) {
        // Only a failed allocation becomes a refusal; any other exception passes through to the
        // caller.
        description = PictureDescription::Refused(Refusal::NoMemory);
    }
    // The limits hold whatever the reader made of them.
    if (description.Ok() && (description.Width <= 0 || description.Height <= 0 ||
                             !narrowed.Allow(description.Width, description.Height))) {
        // A side of zero or less is BadSize, even if the other side is huge; TooLarge is left for
        // real sizes beyond the limits.
        description = PictureDescription::Refused(description.Width <= 0 || description.Height <= 0
                                                      ? Refusal::BadSize
                                                      : Refusal::TooLarge);
    }
    // Set last, because a refusal above replaces the whole description. A refused picture thus
    // still names its kind.
    description.Kind = std::string(reader.Kind());
    return description;
}

DecodedPicture DecodeWithReader(const PictureReader& reader, std::span<const uint8_t> bytes,
                                const PictureLimits& limits, LoadControl* control)
{
    const PictureDescription description = DescribeWithReader(reader, bytes, limits);
    if (!description.Ok()) {
        // The reader's pixel decoding is never started for a refused header; the reason and kind
        // are carried over.
        DecodedPicture refused = DecodedPicture::Refused(description.Reason);
        refused.Kind = description.Kind;
        return refused;
    }
    DecodedPicture decoded;
    const PictureLimits narrowed = PictureLimits::Tighter(limits, reader.Largest());
    try {
        if (control != nullptr) {
            // Must come before the read, so that the control knows the picture's size when the
            // reader starts to report to it.
            control->ExpectPicture(description.Width, description.Height);
            decoded = reader.ReadWatched(bytes, narrowed, *control);
        } else {
            decoded = reader.Read(bytes, narrowed);
        }
    } catch (const std::bad_alloc&) {
        decoded = DecodedPicture::Refused(Refusal::NoMemory);
    }
    // A reader stopped by the control's time budget refuses as it does when
    // cancelled; what stopped it is the budget.
    if (!decoded.Ok() && control != nullptr && control->TimedOut())
        decoded = DecodedPicture::Refused(Refusal::TookTooLong);
    // A reader that breaks its word on the size is not believed.
    if (decoded.Ok() &&
        (decoded.Image.Data == nullptr || decoded.Image.SizeX != description.Width ||
         decoded.Image.SizeY != description.Height)) {
        // Callers may therefore rely on an accepted picture having pixels and exactly the size its
        // header was accepted with.
        decoded = DecodedPicture::Refused(Refusal::Undecodable);
    }
    // Every replacement above starts a new DecodedPicture, so the kind is filled in after the last
    // of them.
    decoded.Kind = description.Kind;
    return decoded;
}

SampledPicture DecodeSampledWithReader(const PictureReader& reader, std::span<const uint8_t> bytes,
                                       const PictureLimits& limits, int32_t longest)
{
    SampledPicture sampled;
    // The limits are applied to the whole picture, so one that is too large is refused even if its
    // sample would be small.
    sampled.Whole = DescribeWithReader(reader, bytes, limits);
    if (!sampled.Whole.Ok()) {
        sampled.Sample = DecodedPicture::Refused(sampled.Whole.Reason);
        sampled.Sample.Kind = sampled.Whole.Kind;
        return sampled;
    }
    // The step is kept in the result and also fixes the size expected of the sample below.
    sampled.Step = SampleStep(sampled.Whole.Width, sampled.Whole.Height, longest);
    try {
        sampled.Sample = reader.ReadSampled(bytes, PictureLimits::Tighter(limits, reader.Largest()),
                                            sampled.Step);
    } catch (const std::bad_alloc&) {
        sampled.Sample = DecodedPicture::Refused(Refusal::NoMemory);
    }
    // A reader that breaks its word on the size is not believed.
    if (sampled.Sample.Ok() &&
        (sampled.Sample.Image.Data == nullptr ||
         sampled.Sample.Image.SizeX != SampledSide(sampled.Whole.Width, sampled.Step) ||
         sampled.Sample.Image.SizeY != SampledSide(sampled.Whole.Height, sampled.Step))) {
        // The expected sides are worked out again from the whole size and the step, not taken from
        // the reader.
        sampled.Sample = DecodedPicture::Refused(Refusal::Undecodable);
    }
    sampled.Sample.Kind = sampled.Whole.Kind;
    return sampled;
}

SampledPicture DecodeSampledPicture(std::span<const uint8_t> bytes, int32_t longest,
                                    const PictureReaders& readers, const PictureLimits& limits)
{
    // The whole file may be passed as the head, since Find cuts it to what each reader needs.
    const auto reader = readers.Find(bytes);
    if (reader == nullptr) {
        SampledPicture refused;
        refused.Whole = PictureDescription::Refused(Refusal::NotRecognised);
        // Both halves are refused, as Ok() looks at the sample alone while other callers may read
        // Whole.
        refused.Sample = DecodedPicture::Refused(Refusal::NotRecognised);
        return refused;
    }
    return DecodeSampledWithReader(*reader, bytes, limits, longest);
}

DecodedPicture DecodePicture(std::span<const uint8_t> bytes, const PictureReaders& readers,
                             const PictureLimits& limits)
{
    const auto reader = readers.Find(bytes);
    if (reader == nullptr)
        return DecodedPicture::Refused(Refusal::NotRecognised);
    // No control is passed, so the reader's plain Read is used.
    return DecodeWithReader(*reader, bytes, limits);
}

PictureDescription DescribePicture(std::span<const uint8_t> bytes, const PictureReaders& readers,
                                   const PictureLimits& limits)
{
    const auto reader = readers.Find(bytes);
    if (reader == nullptr)
        return PictureDescription::Refused(Refusal::NotRecognised);
    return DescribeWithReader(*reader, bytes, limits);
}
