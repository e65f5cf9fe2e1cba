#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/journal.h"
#include "ui/window_services.h"

namespace kurvix::testing {

struct PrintRecord {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float fontSize = 0.0f;
    bool upwards = false;
};

// A window that draws nothing and remembers what it was asked to print, with the
// text position and font size at the time.
//
// Text measures, in twips at font size 10 (scaling with the size): every character
// (UTF-8 code point) is 100 wide except the narrow " .,:;'!|iIl" (50) and the wide
// "MW" (150); a line is 200 high whatever it holds. Print moves the position to
// the start of the next line (x = 0, y += line height).
class RecordingWindow final : public WindowServices {
public:
    explicit RecordingWindow(Journal* journal = nullptr) : journal_(journal) {}

    // Sizes in twips; the client area is the start size of the main window.
    float outerWidth = 8580.0f;
    float outerHeight = 5805.0f;
    float clientWidth = 8460.0f;
    float clientHeight = 5115.0f;

    std::vector<PrintRecord> prints;
    std::vector<std::string> captionHistory;
    std::vector<MousePointer> pointerHistory;
    int clsCount = 0;
    int unloadCount = 0;

    static float UnitWidth(char32_t ch) {
        constexpr std::u32string_view narrow = U" .,:;'!|iIl";
        constexpr std::u32string_view wide = U"MW";
        if (narrow.find(ch) != std::u32string_view::npos) {
            return 50.0f;
        }
        if (wide.find(ch) != std::u32string_view::npos) {
            return 150.0f;
        }
        return 100.0f;
    }

    // WindowServices
    void SetCaption(std::string_view text) override {
        caption_ = text;
        captionHistory.emplace_back(text);
        Note("Caption " + std::string(text));
    }
    std::string Caption() const override { return caption_; }

    float Width() const override { return outerWidth; }
    float Height() const override { return outerHeight; }
    float ScaleWidth() const override { return clientWidth; }
    float ScaleHeight() const override { return clientHeight; }

    float FontSize() const override { return fontSize_; }
    void SetFontSize(float points) override {
        fontSize_ = points;
        Note("FontSize");
    }

    void SetCurrentX(float x) override { currentX_ = x; }
    void SetCurrentY(float y) override { currentY_ = y; }
    float CurrentX() const override { return currentX_; }
    float CurrentY() const override { return currentY_; }

    void Print(std::string_view text) override {
        prints.push_back(PrintRecord{std::string(text), currentX_, currentY_, fontSize_, false});
        currentX_ = 0.0f;
        currentY_ += TextHeight(text);
        Note("Print " + std::string(text));
    }
    void PrintUpwards(std::string_view text) override {
        prints.push_back(PrintRecord{std::string(text), currentX_, currentY_, fontSize_, true});
        Note("PrintUpwards " + std::string(text));
    }
    float TextWidth(std::string_view text) const override {
        float units = 0.0f;
        for (std::size_t pos = 0; pos < text.size();) {
            const auto lead = static_cast<unsigned char>(text[pos]);
            std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t ch = lead < 0x80 ? lead : 0xFFFD;  // any non-ASCII is an ordinary width
            units += UnitWidth(ch);
            pos += length;
        }
        return units * fontSize_ / 10.0f;
    }
    float TextHeight(std::string_view) const override { return 200.0f * fontSize_ / 10.0f; }
    void Cls() override {
        ++clsCount;
        Note("Cls");
    }

    std::string MenuCaption(MenuItem item) const override {
        return menuCaptions_[static_cast<std::size_t>(item)];
    }
    void SetMenuCaption(MenuItem item, std::string_view caption) override {
        menuCaptions_[static_cast<std::size_t>(item)] = caption;
        Note("MenuCaption " + std::string(caption));
    }

    void SetMousePointer(MousePointer pointer) override {
        pointerHistory.push_back(pointer);
        Note("Pointer " + std::to_string(static_cast<int>(pointer)));
    }

    // The digit patterns in the C locale: the '0's after the point are always
    // shown, the '#'s only when not trailing zeros; never "-0".
    std::string Format(double value, std::string_view pattern) const override {
        int required = 0;
        int optional = 0;
        if (const std::size_t point = pattern.find('.'); point != std::string_view::npos) {
            for (const char c : pattern.substr(point + 1)) {
                required += c == '0' ? 1 : 0;
                optional += c == '#' ? 1 : 0;
            }
        }
        std::array<char, 400> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, required + optional);
        std::string text(buffer.data(), result.ptr);
        if (const std::size_t point = text.find('.'); point != std::string::npos) {
            const std::size_t keep = point + 1 + static_cast<std::size_t>(required);
            while (text.size() > keep && text.back() == '0') {
                text.pop_back();
            }
            if (text.back() == '.') {
                text.pop_back();
            }
        }
        if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) {
            text.erase(0, 1);
        }
        return text;
    }

    void Unload() override {
        ++unloadCount;
        Note("Unload");
    }

private:
    void Note(std::string entry) {
        if (journal_ != nullptr) {
            journal_->Add("form." + std::move(entry));
        }
    }

    Journal* journal_;
    std::string caption_ = "Kurvixx";
    float fontSize_ = 9.75f;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
    std::array<std::string, 6> menuCaptions_{"Plotta", "Grid On", "Exit", "             ", "", ""};
};

}  // namespace kurvix::testing
