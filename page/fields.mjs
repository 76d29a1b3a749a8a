// The fields: the values their text holds, or the first token that is wrong and why, shown beside it.
import { quoted } from "./words.mjs";

const int32Range = [-2147483648, 2147483647];
const accepted =
  "a value is digits 0 to 9 with an optional sign (+, - or −), and values are " + "separated by spaces or commas";

// The values of a field, or why they cannot be: the first token that is wrong, and the reason.
export function parseValues(text, cap) {
  const tokens = text.split(/[\s,]+/).filter((token) => token !== "");
  const values = [];
  for (const token of tokens) {
    const shown = quoted(token);
    if (!/^[+\-\u2212]?[0-9]+$/.test(token)) {
      return { error: `${shown} is not a whole number: ${accepted}.` };
    }
    const value = Number(token.replace("\u2212", "-"));
    if (value < int32Range[0] || value > int32Range[1]) {
      return { error: `${shown} is outside the 32-bit range, ${int32Range[0]} to ${int32Range[1]}.` };
    }
    if (values.length === cap) {
      return { error: `${shown} is value ${cap + 1}: a list holds at most ${cap} values here.` };
    }
    values.push(value);
  }
  return { values };
}

export function showFieldError(field, message) {
  field.setAttribute("aria-invalid", String(message !== ""));
  document.getElementById(field.getAttribute("aria-describedby")).textContent = message;
}
