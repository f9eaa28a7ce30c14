import { describe, expect, it } from "vitest";
import { analysisRows } from "./panelContent";

describe("the analysis rows", () => {
  it("show every value in order and warn only past each threshold", () => {
    const atThresholds = { sentences: 9, avgSentenceLen: 4, longSentences: 0, passiveHits: 3, adverbHits: 10, fillerHits: 3, readability: 0 };
    const past = { sentences: 9, avgSentenceLen: 12.5, longSentences: 1, passiveHits: 4, adverbHits: 11, fillerHits: 4, readability: 100 };
    const shown = (rows: ReturnType<typeof analysisRows>) => rows.map((r) => `${r.labelKey} ${r.value}${r.warn ? " !" : ""}`);
    expect(shown(analysisRows(atThresholds))).toEqual([
      "writing.sentences 9",
      "writing.avgSentence 4",
      "writing.longSentence 0",
      "writing.passive 3",
      "writing.adverb 10",
      "writing.filler 3",
      "writing.readability 0",
    ]);
    expect(shown(analysisRows(past))).toEqual([
      "writing.sentences 9",
      "writing.avgSentence 12.5",
      "writing.longSentence 1 !",
      "writing.passive 4 !",
      "writing.adverb 11 !",
      "writing.filler 4 !",
      "writing.readability 100",
    ]);
  });
});
