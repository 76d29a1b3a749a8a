// A learner's own order of a function's lines: the panel that arranges it, the order's name as the
// module runs it ("reverseList:2.1.3.4"), and an order named in the address, read or refused.
import { quoted } from "./words.mjs";

// The Code select's choice of an order of one's own.
export const yourOrder = "your-order";

// The functions whose lines may be ordered, as the module offers them: filled when the page starts.
// Each is { function, programs, lines, errors }: its lines as written, and the orders the compiler
// refused, each { order, line, words }.
export const arrangeable = [];

const functionsOf = (program) => arrangeable.filter((each) => each.programs.includes(program));
const functionNamed = (name) => arrangeable.find((each) => each.function === name);

// What the module calls an order: its function's name and its lines' positions, "reverseList:2.1.3.4".
export const orderName = ({ function: name, lines }) => `${name}:${lines.join(".")}`;

// Whether a code the section ran or the address names is a learner's order.
export const isOrder = (code) => code.includes(":");

// The compiler's first error of an order, or undefined where it compiled.
export const errorOf = (order) =>
  functionNamed(order.function)?.errors.find((error) => error.order === order.lines.join("."));

// The positions of `count` lines in an order of chance, never the one they were written in.
function shuffled(count) {
  const lines = Array.from({ length: count }, (_, i) => i + 1);
  do {
    for (let i = count - 1; i > 0; i -= 1) {
      const j = Math.floor(Math.random() * (i + 1));
      [lines[i], lines[j]] = [lines[j], lines[i]];
    }
  } while (count > 1 && lines.every((line, i) => line === i + 1));
  return lines;
}

// A function's order as the panel starts it: every line, shuffled.
const startingOrder = (name) => ({ function: name, lines: shuffled(functionNamed(name).lines.length) });

// The order an address names for a program, "reverseList:2.1.3.4" ("reverseList:" for none), or
// why it cannot be run, quoting it whole.
export function orderNamed(program, text) {
  const refused = (why) => ({
    error: `The address asks for the order ${quoted(text)}, which ${why}: the code as written runs.`,
  });
  const [name, positions = null, ...rest] = text.split(":");
  const found = functionsOf(program).find((each) => each.function === name);
  if (found === undefined || positions === null || rest.length > 0) {
    return refused(`names no function of ${program}'s whose lines can be ordered`);
  }
  if (!/^(\d+(\.\d+)*)?$/.test(positions)) {
    return refused("is not a function's name, a colon and its lines' positions, as reverseList:2.1.3.4");
  }
  const lines = positions === "" ? [] : positions.split(".").map(Number);
  if (lines.some((line) => line < 1 || line > found.lines.length)) {
    return refused(`names a line ${name} does not have: it has ${found.lines.length}`);
  }
  if (new Set(lines).size !== lines.length) {
    return refused("names a line twice");
  }
  return { order: { function: name, lines } };
}

// The section's order of its function, kept as the learner changes it: one for each function.
export function orderOf(section) {
  const { ui } = section;
  const name = ui.orderFunction.value;
  if (!section.orders.has(name)) {
    section.orders.set(name, startingOrder(name));
  }
  return section.orders.get(name);
}

// Sets the section's order, as the address gives it.
export function useOrder(section, order) {
  section.ui.orderFunction.value = order.function;
  section.orders.set(order.function, { function: order.function, lines: [...order.lines] });
}

function button(name, action) {
  const made = document.createElement("button");
  made.type = "button";
  made.textContent = name;
  made.addEventListener("click", action);
  return made;
}

function line(text) {
  const code = document.createElement("code");
  code.textContent = text;
  return code;
}

// Shows the panel, or hides it where the Code select chooses something else, with the order's lines
// each with its buttons, the lines left out each with Put back, and where the compiler refused the
// order, its words, its line marked.
export function showOrder(section) {
  const { ui } = section;
  const shown = ui.codeChoice.value === yourOrder;
  ui.order.hidden = !shown;
  if (!shown) {
    return;
  }
  const order = orderOf(section);
  const { lines } = functionNamed(order.function);
  const error = errorOf(order);
  const change = (lines_, focus) => {
    order.lines = lines_;
    showOrder(section);
    focus?.();
  };
  // The focus goes with the line, to its button `name`, or, where that is disabled (a line moved to
  // an end), to the first of its buttons that is not.
  const refocus = (position, name) => () => {
    const buttons = [
      ...([...ui.orderLines.children, ...ui.orderOut.children]
        .find((item) => item.dataset.position === String(position))
        ?.querySelectorAll("button") ?? []),
    ].filter((each) => !each.disabled);
    (buttons.find((each) => each.dataset.name === name) ?? buttons[0])?.focus();
  };
  ui.orderLines.replaceChildren(
    ...order.lines.map((position, at) => {
      const item = document.createElement("li");
      item.dataset.position = String(position);
      item.draggable = true;
      const moveTo = (to, name) => {
        const moved = order.lines.filter((each) => each !== position);
        moved.splice(to, 0, position);
        change(moved, refocus(position, name));
      };
      const buttons = [
        button("Move up", () => at > 0 && moveTo(at - 1, "Move up")),
        button("Move down", () => at < order.lines.length - 1 && moveTo(at + 1, "Move down")),
        button("Leave out", () =>
          change(
            order.lines.filter((each) => each !== position),
            refocus(position, "Put back"),
          ),
        ),
      ];
      buttons[0].disabled = at === 0;
      buttons[1].disabled = at === order.lines.length - 1;
      for (const each of buttons) {
        each.dataset.name = each.textContent;
      }
      if (error?.line === at + 1) {
        item.classList.add("refused");
      }
      item.append(line(lines[position - 1]), " ", ...buttons);
      return item;
    }),
  );
  const out = lines.map((_, i) => i + 1).filter((position) => !order.lines.includes(position));
  ui.orderOut.replaceChildren(
    ...out.map((position) => {
      const item = document.createElement("li");
      item.dataset.position = String(position);
      item.draggable = true;
      const back = button("Put back", () => change([...order.lines, position], refocus(position, "Leave out")));
      back.dataset.name = "Put back";
      item.append(line(lines[position - 1]), " ", back);
      return item;
    }),
  );
  ui.orderError.textContent = error
    ? `The compiler refuses this order${error.line > 0 ? `, at line ${error.line} of it` : ""}: ${error.words}`
    : "";
}

// The panel's choices: another function, and the lines moved by a pointer, dragged within the
// order, into it or out of it.
export function wireOrder(section) {
  const { ui } = section;
  ui.orderFunction.replaceChildren(
    ...functionsOf(section.program).map((each) => new Option(each.function, each.function)),
  );
  ui.orderFunction.addEventListener("change", () => showOrder(section));
  let dragged = null;
  const onDragStart = (event) => {
    const item = event.target.closest("li");
    dragged = item === null ? null : Number(item.dataset.position);
    event.dataTransfer?.setData("text/plain", item?.textContent ?? "");
  };
  // Where a line dropped on a list goes: before the line it lands on, or at the list's end.
  const onDrop = (into) => (event) => {
    event.preventDefault();
    if (dragged === null) {
      return;
    }
    const order = orderOf(section);
    const lines = order.lines.filter((each) => each !== dragged);
    if (into === ui.orderLines) {
      const before = event.target.closest("li")?.dataset.position;
      const at = before === undefined ? lines.length : lines.indexOf(Number(before));
      lines.splice(at < 0 ? lines.length : at, 0, dragged);
    }
    dragged = null;
    order.lines = lines;
    showOrder(section);
  };
  for (const list of [ui.orderLines, ui.orderOut]) {
    list.addEventListener("dragstart", onDragStart);
    list.addEventListener("dragover", (event) => event.preventDefault());
    list.addEventListener("drop", onDrop(list));
  }
}
