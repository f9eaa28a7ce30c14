import { describe, expect, it } from "vitest";
import { createChangeReporter } from "./changeReporter";

function reporter(initial = "loaded\n") {
  const reports: string[] = [];
  return { reports, reporter: createChangeReporter(initial, (text) => reports.push(text)) };
}

describe("change reports", () => {
  it("holds what the loading pass delivers and reports the user's first change", () => {
    const { reports, reporter: r } = reporter("- a\n");
    r.delivered({ text: "* a\n", edited: false, composing: false });
    expect(reports).toEqual([]);
    r.delivered({ text: "* ab\n", edited: true, composing: false });
    expect(reports).toEqual(["* ab\n"]);
  });

  it("reports nothing for a delivery equal to the text reported last, or to the text loaded", () => {
    const { reports, reporter: r } = reporter("a\n");
    r.delivered({ text: "a\n", edited: true, composing: false });
    r.delivered({ text: "ab\n", edited: true, composing: false });
    r.delivered({ text: "ab\n", edited: true, composing: false });
    expect(reports).toEqual(["ab\n"]);
  });

  it("reports a composition once, when it ends, with the text committed", () => {
    const { reports, reporter: r } = reporter();
    r.delivered({ text: "loadedㅎ\n", edited: true, composing: true });
    r.delivered({ text: "loaded하\n", edited: true, composing: true });
    expect(reports).toEqual([]);
    r.compositionEnded(() => "loaded한\n");
    r.delivered({ text: "loaded한\n", edited: true, composing: false });
    expect(reports).toEqual(["loaded한\n"]);
  });

  it("reports nothing at the end of a composition that no delivery came during", () => {
    const { reports, reporter: r } = reporter();
    r.compositionEnded(() => {
      throw new Error("serialised for nothing");
    });
    expect(reports).toEqual([]);
  });
});
