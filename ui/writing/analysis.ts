// The sentence analysis of the writing panel: pattern counts over a cleaned copy of the
// Markdown, for Korean and English text. There is no dictionary: every figure comes from
// the patterns below, with JavaScript's regular-expression semantics (so `\b` sees Hangul
// as non-word characters, and a Korean word end counts only before an ASCII word character).

export interface AnalysisResult {
  readonly sentences: number;
  /** Words per sentence, rounded to one decimal with halves upward. */
  readonly avgSentenceLen: number;
  readonly longSentences: number;
  readonly passiveHits: number;
  readonly adverbHits: number;
  readonly fillerHits: number;
  /** Flesch reading ease, a whole number from 0 to 100. */
  readonly readability: number;
}

export const EMPTY_ANALYSIS: AnalysisResult = {
  sentences: 0,
  avgSentenceLen: 0,
  longSentences: 0,
  passiveHits: 0,
  adverbHits: 0,
  fillerHits: 0,
  readability: 0,
};

/** A sentence of more words than this is long. */
export const LONG_SENTENCE_WORDS = 25;

const KOREAN_PASSIVE = /(되었다|되어|되었|돼졌|받았|받게|졌다|졌고|졌다는|당했|당하)/g;
const ENGLISH_PASSIVE = /\b(?:is|are|was|were|be|been|being|am)\s+\w+(?:ed|en)\b/gi;
const KOREAN_ADVERBS = /([가-힣]+게\b|[가-힣]+히\b|매우|정말|너무|아주|굉장히|상당히|꽤|약간|살짝)/g;
const ENGLISH_ADVERBS = /\b\w+ly\b/gi;
const FILLERS = /(어쨌든|아무튼|사실|솔직히|기본적으로|결국|그냥|그래서|뭐|음|아|어|에|just|very|really|actually|basically|literally|simply)\b/gi;

/** Removes what is not prose (code, display math, images, front matter) and the Markdown marks, and joins all lines. */
export function cleanMarkdown(markdown: string): string {
  return (
    markdown
      .replace(/```[\s\S]*?```/g, "")
      .replace(/`[^`]+`/g, "")
      .replace(/\$\$[\s\S]*?\$\$/g, "")
      .replace(/!\[[^\]]*\]\([^)]*\)/g, "")
      .replace(/\[([^\]]+)\]\([^)]+\)/g, "$1")
      .replace(/^---\n[\s\S]*?\n---/, "")
      // Marks becoming spaces and runs of white space then becoming one space is one replacement
      // of every run of marks and white space by a space. Runs that already are one space are
      // left out of it (longer runs, white space other than a space, or a mark), which spares a
      // replacement between every two words of a large text.
      .replace(/[\s#*_~>|\-=]{2,}|[^\S ]|[#*_~>|\-=]/g, " ")
      .trim()
  );
}

function countMatches(text: string, pattern: RegExp): number {
  return text.match(pattern)?.length ?? 0;
}

const isHangulSyllable = (code: number) => code >= 0xac00 && code <= 0xd7af;

const NOT_A_LETTER = 0;
const CONSONANT = 1;
const VOWEL = 2;
const LETTER_E = 3;

/**
 * What each ASCII code unit is after lower-casing: no letter, a consonant, a vowel (y
 * included) or an "e", the vowel a word may lose at its end.
 */
const ASCII_LETTERS = (() => {
  const kinds = new Uint8Array(128);
  for (let code = 0x41; code <= 0x5a; code++) {
    const letter = String.fromCharCode(code).toLowerCase();
    const kind = letter === "e" ? LETTER_E : "aiouy".includes(letter) ? VOWEL : CONSONANT;
    kinds[code] = kind;
    kinds[code + 0x20] = kind;
  }
  return kinds;
})();

/** The kind of a code unit after lower-casing; besides A-Z only the Kelvin sign (k) and the capital I with dot above (i) lower-case to ASCII letters. */
function letterKind(code: number): number {
  if (code < 0x80) return ASCII_LETTERS[code];
  if (code === 0x212a) return CONSONANT;
  if (code === 0x130) return VOWEL;
  return NOT_A_LETTER;
}

/**
 * The syllables of one word, `text[start, end)`, counted in place since this runs for every
 * word of the document: its Hangul syllables if it has any; otherwise the runs of vowels (y
 * included) among its ASCII letters after one final "e" is dropped, at least 1, or 0 when it
 * has no ASCII letter at all.
 */
export function countSyllables(text: string, start = 0, end = text.length): number {
  let hangul = 0;
  let letters = 0;
  let runs = 0;
  let previous = NOT_A_LETTER;
  let beforeLast = NOT_A_LETTER;
  for (let i = start; i < end; i++) {
    const code = text.charCodeAt(i);
    if (isHangulSyllable(code)) {
      hangul++;
      continue;
    }
    const kind = letterKind(code);
    if (kind === NOT_A_LETTER) continue;
    letters++;
    if (kind >= VOWEL && previous < VOWEL) runs++;
    beforeLast = previous;
    previous = kind;
  }
  if (hangul > 0) return hangul;
  if (letters === 0) return 0;
  // A final "e" that opened its own run of vowels goes with it; one that ended a longer run leaves the run.
  if (previous === LETTER_E && beforeLast < VOWEL) runs--;
  return Math.max(1, runs);
}

const isEndPunctuation = (code: number) =>
  code === 0x2e || code === 0x21 || code === 0x3f || code === 0x3002 || code === 0xff01 || code === 0xff1f;

interface Measures {
  words: number;
  sentences: number;
  longSentences: number;
  syllables: number;
}

/**
 * Words, sentences and syllables of a cleaned text in one pass without copying: the text
 * has single spaces between its words, so a sentence ends at every word ending in a full
 * stop, exclamation or question mark (ASCII or full-width) and at the end. A sentence under
 * 2 code units (one word of one character) is dropped, its word still counted in the total.
 */
function measure(cleaned: string): Measures {
  const totals: Measures = { words: 0, sentences: 0, longSentences: 0, syllables: 0 };
  let sentenceStart = 0;
  let sentenceWords = 0;
  let sentenceSyllables = 0;
  let wordStart = 0;
  for (let i = 0; i <= cleaned.length; i++) {
    if (i < cleaned.length && cleaned.charCodeAt(i) !== 0x20) continue;
    totals.words++;
    sentenceWords++;
    sentenceSyllables += countSyllables(cleaned, wordStart, i);
    wordStart = i + 1;
    if (i < cleaned.length && !isEndPunctuation(cleaned.charCodeAt(i - 1))) continue;
    if (i - sentenceStart >= 2) {
      totals.sentences++;
      totals.syllables += sentenceSyllables;
      if (sentenceWords > LONG_SENTENCE_WORDS) totals.longSentences++;
    }
    sentenceStart = i + 1;
    sentenceWords = 0;
    sentenceSyllables = 0;
  }
  return totals;
}

/** The analysis of a Markdown text; all zeros when it holds no sentence. */
export function analyzeText(markdown: string): AnalysisResult {
  const cleaned = cleanMarkdown(markdown);
  if (cleaned === "") return EMPTY_ANALYSIS;
  const { words, sentences, longSentences, syllables } = measure(cleaned);
  if (sentences === 0) return EMPTY_ANALYSIS;
  const score = 206.835 - 1.015 * (words / sentences) - 84.6 * (words === 0 ? 0 : syllables / words);
  return {
    sentences,
    // Ten times the words over the sentences, divided once, keeps an exact half exact;
    // Math.round takes halves upward, and every value rounded here is non-negative.
    avgSentenceLen: Math.round((words * 10) / sentences) / 10,
    longSentences,
    passiveHits: countMatches(cleaned, KOREAN_PASSIVE) + countMatches(cleaned, ENGLISH_PASSIVE),
    adverbHits: countMatches(cleaned, KOREAN_ADVERBS) + countMatches(cleaned, ENGLISH_ADVERBS),
    fillerHits: countMatches(cleaned, FILLERS),
    readability: Math.round(Math.min(100, Math.max(0, score))),
  };
}
