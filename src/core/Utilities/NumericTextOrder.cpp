/*
 * Walks two texts in one pass with a separate index into each, because digit runs of equal value
 * may differ in length. Where both indexes stand on a digit, the two whole runs are compared as
 * numbers; otherwise one byte of each is compared, folded first if asked. The first difference
 * decides, and with none a text that ends first sorts first.
 */
#include "core/Utilities/NumericTextOrder.hpp"

#include <cstddef>

namespace vorlo::NumericTextOrder {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char folded(char c, bool ignoringCase) {
    if (ignoringCase && c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return c;
}

}  // namespace

int compare(std::string_view a, std::string_view b, bool ignoringCase) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            // Compare the values without converting: drop leading zeros, then
            // the longer run is the greater number, else the first differing digit.
            std::size_t startA = i;
            std::size_t startB = j;
            // Stops before the last digit, so "000" keeps one "0" and ties with "0".
            while (startA + 1 < endA && a[startA] == '0') {
                ++startA;
            }
            while (startB + 1 < endB && b[startB] == '0') {
                ++startB;
            }
            const std::size_t lengthA = endA - startA;
            const std::size_t lengthB = endB - startB;
            if (lengthA != lengthB) {
                return lengthA < lengthB ? -1 : 1;
            }
            for (std::size_t k = 0; k < lengthA; ++k) {
                if (a[startA + k] != b[startB + k]) {
                    return a[startA + k] < b[startB + k] ? -1 : 1;
                }
            }
            // The runs tie in value, so each index skips its own run: for "a007b" and "a7b", i
            // becomes 4 and j becomes 2.
            i = endA;
            j = endB;
            continue;
        }
        // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(folded(a[i], ignoringCase));
        const auto cb = static_cast<unsigned char>(folded(b[j], ignoringCase));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    return 0;
}

}  // namespace vorlo::NumericTextOrder
