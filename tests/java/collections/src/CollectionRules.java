import java.util.*;

// Where the library's collections differ from Java SE on purpose: the
// exception texts, Hashtable's toString order, lists that are copies, and
// the fast paths' answers for mixed String and Integer keys.
public class CollectionRules {
    // A subclass can leave the fields the elementAt native reads in any
    // state; the native must answer with an exception, not fail itself.
    static final class Broken extends Vector {
        Broken(Object[] data, int count) {
            elementData = data;
            elementCount = count;
        }
    }

    public static void main(String[] args) {
        vector();
        hashtable();
        lists();
        helpers();
    }

    static void vector() {
        final Vector v = new Vector();
        v.addElement("a");
        v.addElement("b");
        v.addElement("c");
        Show.thrown("elementAt(3)", new Show() {
            void run() {
                v.elementAt(3);
            }
        });
        Show.thrown("elementAt(-1)", new Show() {
            void run() {
                v.elementAt(-1);
            }
        });
        Show.thrown("removeElementAt(3)", new Show() {
            void run() {
                v.removeElementAt(3);
            }
        });
        Show.thrown("remove(-1)", new Show() {
            void run() {
                v.remove(-1);
            }
        });
        Show.thrown("set(-2)", new Show() {
            void run() {
                v.set(-2, "x");
            }
        });
        Show.thrown("get(-1)", new Show() {
            void run() {
                v.get(-1);
            }
        });
        Show.thrown("insertElementAt(4)", new Show() {
            void run() {
                v.insertElementAt("x", 4);
            }
        });
        Show.thrown("insertElementAt(-1)", new Show() {
            void run() {
                v.add(-1, "x");
            }
        });
        Show.thrown("Vector(-1)", new Show() {
            void run() {
                new Vector(-1);
            }
        });
        Show.thrown("enumeration past the end", new Show() {
            void run() {
                Enumeration e = v.elements();
                for (int i = 0; i < 4; i++)
                    e.nextElement();
            }
        });
        Show.thrown("elementAt with no array", new Show() {
            void run() {
                new Broken(null, 5).elementAt(1);
            }
        });
        Show.thrown("elementAt beyond a short array", new Show() {
            void run() {
                new Broken(new Object[2], 5).elementAt(3);
            }
        });
        // The enumeration reads the live vector.
        Enumeration live = v.elements();
        live.nextElement();
        v.removeElementAt(0);
        Show.line("enumeration is live", live.nextElement() + " " + live.hasMoreElements());
    }

    static void hashtable() {
        final Hashtable h = new Hashtable();
        Show.thrown("put null value", new Show() {
            void run() {
                h.put("k", null);
            }
        });
        Show.thrown("get null key", new Show() {
            void run() {
                h.get(null);
            }
        });
        Show.thrown("contains(null)", new Show() {
            void run() {
                h.contains(null);
            }
        });
        Show.thrown("Hashtable(-1)", new Show() {
            void run() {
                new Hashtable(-1);
            }
        });
        Show.thrown("enumeration past the end", new Show() {
            void run() {
                h.keys().nextElement();
            }
        });
        // "a" and 97 share hash and bucket; a new String "a" finds the "a"
        // entry.
        h.put("a", "string");
        h.put(new Integer(97), "integer");
        h.put(new Integer(100), "other bucket");
        Show.line("String and Integer of one hash", h.get("a") + " " + h.get(new Integer(97)) + " "
                + h.get(new String(new char[] { 'a' })) + " " + h.containsKey(new Integer(98)) + " " + h.get("b"));
        Show.line("toString from bucket 0 up", h);
        Show.line("keys from the last bucket down", Show.keys(h.keys()));
        Show.line("contains", h.contains("integer") + " " + h.contains("none"));
        Show.line("remove", h.remove(new Integer(97)) + " " + h.remove("zz") + " " + h.size() + " " + h);
        h.clear();
        Show.line("clear", h + " " + h.isEmpty() + " " + Show.keys(h.keys()));
    }

    static void lists() {
        final ArrayList a = new ArrayList();
        a.add("x");
        a.add("y");
        a.add("z");
        Show.thrown("get(3)", new Show() {
            void run() {
                a.get(3);
            }
        });
        Show.thrown("add(4, o)", new Show() {
            void run() {
                a.add(4, "w");
            }
        });
        Show.thrown("remove(-1)", new Show() {
            void run() {
                a.remove(-1);
            }
        });
        Show.thrown("addAll(5, c)", new Show() {
            void run() {
                a.addAll(5, new ArrayList());
            }
        });
        Show.thrown("subList(2, 1)", new Show() {
            void run() {
                a.subList(2, 1);
            }
        });
        List part = a.subList(1, 3);
        part.set(0, "Y");
        part.add("more");
        Show.line("subList is a copy", a + " " + part);
        Object[] array = { "p", "q" };
        List asList = Arrays.asList(array);
        asList.set(0, "P");
        asList.add("r");
        Show.line("asList is a growable copy", Arrays.toString(array) + " " + asList);
        List empty = Collections.emptyList();
        empty.add("added");
        Show.line("emptyList is modifiable", empty + " " + (Collections.emptyList() != Collections.emptyList()));
        Show.line("synchronized wrappers are the argument", (Collections.synchronizedList(a) == a) + " "
                + (Collections.synchronizedCollection(a) == a));
        LinkedList l = new LinkedList();
        l.add("one");
        Show.line("LinkedList is an ArrayList", String.valueOf((Object) l instanceof ArrayList));
        Show.line("Vector and Hashtable stand alone", ((Object) new Vector() instanceof Collection) + " "
                + ((Object) new Hashtable() instanceof Map));
    }

    static void helpers() {
        Show.thrown("copyOf(a, -1)", new Show() {
            void run() {
                Arrays.copyOf(new int[2], -1);
            }
        });
        Show.thrown("copyOf(objects, -1)", new Show() {
            void run() {
                Arrays.copyOf(new Object[2], -1);
            }
        });
        Show.line("deepEquals goes into Object arrays only", Objects.deepEquals(new int[] { 1 }, new int[] { 1 }) + " "
                + Objects.deepEquals(new Object[] { new int[] { 1 } }, new Object[] { new int[] { 1 } }) + " "
                + Objects.deepEquals(new Object[] { "a" }, new Object[] { "a" }));
    }
}
