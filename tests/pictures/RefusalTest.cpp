// The table of refusal reasons: the message each gives the user, and a short
// name and a preview sentence of its own.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "pictures/Refusal.h"

namespace {

// One reason and the exact text expected for it. The parameterised test checks these rows one by
// one, while the row tests further down walk the reasons by number up to LastRefusal. A reason
// added before LastRefusal is therefore picked up by that walk, but its message is tested only
// once it has a row here.
struct ReasonMessage {
    Refusal reason;
    std::string message;
};

class RefusalMessageTest : public testing::TestWithParam<ReasonMessage> {};

TEST_P(RefusalMessageTest, IsTheLoadersMessageForTheReason)
{
    // The path is passed for every reason, but of the expected texts written out here only the one
    // for CannotOpen contains it.
    EXPECT_EQ(RefusalMessage(GetParam().reason, "/p/a.bmp"), GetParam().message);
}

const std::string Conversion = ConversionErrorMessage;
INSTANTIATE_TEST_SUITE_P(
    EveryReason, RefusalMessageTest,
    testing::Values(ReasonMessage{Refusal::None, ""},
                    ReasonMessage{Refusal::CannotOpen, "Failed to open DIB file /p/a.bmp.\n"},
                    ReasonMessage{Refusal::NotRecognised, UnknownFormatMessage},
                    ReasonMessage{Refusal::HeaderSize, UnknownFormatMessage},
                    ReasonMessage{Refusal::TooLarge, OutOfMemoryMessage},
                    ReasonMessage{Refusal::NoMemory, OutOfMemoryMessage},
                    ReasonMessage{Refusal::ReadFailed, Conversion},
                    ReasonMessage{Refusal::FileChanged, Conversion},
                    ReasonMessage{Refusal::HeaderCut, Conversion},
                    ReasonMessage{Refusal::BadSize, Conversion},
                    ReasonMessage{Refusal::BitCount, Conversion},
                    ReasonMessage{Refusal::Compression, Conversion},
                    ReasonMessage{Refusal::TopDownRunLength, Conversion},
                    ReasonMessage{Refusal::PaletteCut, Conversion},
                    ReasonMessage{Refusal::MasksCut, Conversion},
                    ReasonMessage{Refusal::BadMask, Conversion},
                    ReasonMessage{Refusal::PixelOffset, Conversion},
                    ReasonMessage{Refusal::PixelsCut, Conversion},
                    ReasonMessage{Refusal::RunLengthCut, Conversion},
                    ReasonMessage{Refusal::RunLengthOutside, Conversion},
                    ReasonMessage{Refusal::Undecodable, Conversion},
                    ReasonMessage{Refusal::TookTooLong, Conversion}),
    [](const testing::TestParamInfo<ReasonMessage>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the hyphens
        // of a code are replaced: unknown-reason would become unknown_reason.
        std::string name(RefusalCode(info.param.reason));
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

TEST(RefusalRowTest, EachReasonHasANameAndASentenceOfItsOwn)
{
    std::set<std::string_view> codes;
    std::set<std::string_view> sentences;
    // The walk starts at 1 and relies on the reasons being numbered without gaps.
    for (int i = 1; i <= int(LastRefusal); ++i) {
        const auto reason = Refusal(i);
        const RefusalRow& row = RefusalRowOf(reason);
        EXPECT_EQ(row.Reason, reason);
        // insert() reports false in second when the value is already there, so a repeated code
        // fails at its second row.
        EXPECT_TRUE(codes.insert(row.Code).second) << row.Code;
        EXPECT_FALSE(row.Sentence.empty()) << row.Code;
        EXPECT_TRUE(sentences.insert(row.Sentence).second) << row.Code;
    }
}

TEST(RefusalRowTest, AValueOutsideTheReasonsIsAConversionError)
{
    // One past the last reason has no row of its own, so the lookup must fall back to a general
    // answer.
    const auto outside = Refusal(int(LastRefusal) + 1);
    EXPECT_EQ(RefusalCode(outside), "unknown-reason");
    EXPECT_EQ(RefusalMessage(outside), ConversionErrorMessage);
}

}  // namespace
