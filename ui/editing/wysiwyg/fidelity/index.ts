export { fidelity } from "./fidelity";
