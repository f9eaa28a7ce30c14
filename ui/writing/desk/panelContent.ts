import type { AnalysisResult } from "../analysis";

export interface AnalysisRow {
  readonly labelKey: string;
  /** The value as shown: the average in its shortest decimal form (4, 12.5). */
  readonly value: string;
  /** Whether the value is in its warning range. */
  readonly warn: boolean;
}

/** The analysis section's rows in order; long sentences warn above 0, passive and fillers above 3, adverbs above 10. */
export function analysisRows(analysis: AnalysisResult): AnalysisRow[] {
  const row = (labelKey: string, value: number, warnAbove = Infinity) => ({ labelKey, value: String(value), warn: value > warnAbove });
  return [
    row("writing.sentences", analysis.sentences),
    row("writing.avgSentence", analysis.avgSentenceLen),
    row("writing.longSentence", analysis.longSentences, 0),
    row("writing.passive", analysis.passiveHits, 3),
    row("writing.adverb", analysis.adverbHits, 10),
    row("writing.filler", analysis.fillerHits, 3),
    row("writing.readability", analysis.readability),
  ];
}
