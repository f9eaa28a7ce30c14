export { grammarRegistry } from "./grammars";
