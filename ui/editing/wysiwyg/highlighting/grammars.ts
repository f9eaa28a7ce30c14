import { refractor } from "refractor/core";
import type { Refractor, Syntax } from "refractor/core";
import arduino from "refractor/arduino";
import basic from "refractor/basic";
import bash from "refractor/bash";
import c from "refractor/c";
import clike from "refractor/clike";
import cpp from "refractor/cpp";
import csharp from "refractor/csharp";
import css from "refractor/css";
import diff from "refractor/diff";
import go from "refractor/go";
import ini from "refractor/ini";
import java from "refractor/java";
import javascript from "refractor/javascript";
import json from "refractor/json";
import kotlin from "refractor/kotlin";
import less from "refractor/less";
import lua from "refractor/lua";
import makefile from "refractor/makefile";
import markdown from "refractor/markdown";
import markup from "refractor/markup";
import markupTemplating from "refractor/markup-templating";
import objectivec from "refractor/objectivec";
import perl from "refractor/perl";
import php from "refractor/php";
import python from "refractor/python";
import r from "refractor/r";
import regex from "refractor/regex";
import ruby from "refractor/ruby";
import rust from "refractor/rust";
import sass from "refractor/sass";
import scss from "refractor/scss";
import sql from "refractor/sql";
import swift from "refractor/swift";
import typescript from "refractor/typescript";
import vbnet from "refractor/vbnet";
import yaml from "refractor/yaml";

// Registration order matters: a grammar that extends another (cpp extends c, which
// extends clike) finds it already registered.
const GRAMMARS: readonly Syntax[] = [
  clike,
  c,
  cpp,
  arduino,
  bash,
  csharp,
  markup,
  css,
  diff,
  go,
  ini,
  java,
  regex,
  javascript,
  json,
  kotlin,
  less,
  lua,
  makefile,
  yaml,
  markdown,
  objectivec,
  perl,
  markupTemplating,
  php,
  python,
  r,
  ruby,
  rust,
  sass,
  scss,
  sql,
  swift,
  typescript,
  basic,
  vbnet,
];

// Grammars that shape others when registered: CSS and JavaScript add their style and
// script parts to HTML's tags, and JavaScript takes in the regex grammar. They are
// registered together, in this order, so that each ends as with every grammar registered.
const WEB: readonly Syntax[] = [clike, markup, css, regex, javascript];

// The names every instance knows, without tokens.
const PLAIN_NAMES = ["plain", "plaintext", "text", "txt"];

/**
 * The grammars `syntax` is highlighted with, in registration order: Markdown highlights
 * fenced code of every language, so it needs them all; the grammars built on the web
 * group need the whole group; any other brings its own base grammars itself.
 */
function grammarsFor(syntax: Syntax): readonly Syntax[] {
  if (syntax === markdown) return GRAMMARS;
  if ([...WEB, typescript, less, sass, scss, markupTemplating, php].includes(syntax)) return [...WEB, syntax];
  return [syntax];
}

const GRAMMAR_BY_NAME: ReadonlyMap<string, Syntax> = new Map(
  GRAMMARS.flatMap((syntax) => [syntax.displayName, ...(syntax.aliases ?? [])].map((name): [string, Syntax] => [name, syntax])),
);

/**
 * The languages a code block is highlighted in, compared exactly: the 36 grammars of the
 * editor, their aliases, and the plain-text names, which give no tokens.
 */
export const HIGHLIGHTED_LANGUAGES: ReadonlySet<string> = new Set([...GRAMMAR_BY_NAME.keys(), ...PLAIN_NAMES]);

/**
 * Highlights `code` as `language`, one of `HIGHLIGHTED_LANGUAGES`. A grammar is registered
 * the first time its language is asked for, most of them on their own: registering all
 * of them costs the first editor's start tens of milliseconds, mostly for languages its
 * document never uses. Refractor keeps one shared registry and registers a grammar once.
 */
export function highlightCode(code: string, language: string): ReturnType<Refractor["highlight"]> {
  const syntax = GRAMMAR_BY_NAME.get(language);
  if (syntax) for (const grammar of grammarsFor(syntax)) refractor.register(grammar);
  return refractor.highlight(code, language);
}
