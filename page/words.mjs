// Words on the page: a learner's token quoted, and the module's words shown with their code, or said.

function shorten(token) {
  return token.length > 24 ? `${token.slice(0, 23)}…` : token;
}

// The characters that turn the direction of the text around them, which a quoted token must not
// carry into a message: it would read backwards.
const bidiControls = /[\u202A-\u202E\u2066-\u2069\u200E\u200F\u061C]/g;

// A token of the learner's, as a message quotes it.
export const quoted = (token) => `“${shorten(token.replace(bidiControls, ""))}”`;

// The module's words with the code they quote between backticks, as text and <code> elements: the
// words themselves never parsed as markup.
export function showWords(element, words) {
  const parts = words.split("`");
  element.replaceChildren(
    ...parts.map((part, i) => {
      // A backtick left without its pair stays a backtick.
      if (i % 2 === 0 || i === parts.length - 1) {
        return i % 2 === 0 ? part : `\`${part}`;
      }
      const code = document.createElement("code");
      code.textContent = part;
      return code;
    }),
  );
}

// The module's words as a screen reader says them: the code without its backticks.
export const plain = (words) => words.replaceAll("`", "");
