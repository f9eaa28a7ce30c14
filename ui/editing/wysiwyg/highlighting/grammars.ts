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

let registered = false;

/**
 * The refractor instance that highlights code blocks, with the 36 grammars of the editor
 * and their aliases registered. The names plain, plaintext, text and txt are known to
 * every instance and give no tokens. Refractor keeps one shared registry, so every call
 * gives the same instance; the grammars are registered by the first call only, since
 * registering builds each grammar again (tens of milliseconds for every editor made).
 */
export function grammarRegistry(): Refractor {
  if (!registered) for (const grammar of GRAMMARS) refractor.register(grammar);
  registered = true;
  return refractor;
}

